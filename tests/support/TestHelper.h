#pragma once

#include "platform/HelperConnection.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include <sys/types.h>

namespace quillmoss::test {

// What the stand-in helper does with each command (see TestHelperTool.cpp).
struct TestHelperScript {
    enum class Action { ok, error, crash, silent, awaitCancel };
    Action action = Action::ok;
    // The error of `error`, in the helper's error domain.
    int code = 1;
    QString message = {};
    // Sent before the action: (phase, fraction) as raw numbers.
    QList<std::pair<double, double>> progress = {};
};

// Runs quillmoss-test-helper, built next to the test programs, as the privileged helper of a
// test's system root: a real process listening on the helper's socket, which accepts only
// this test program as its client and logs every message it receives.
class TestHelper
{
public:
    // `endpoint`: where the helper listens and the file it is installed as.
    explicit TestHelper(HelperConnection::Endpoint endpoint);
    ~TestHelper();
    TestHelper(const TestHelper &) = delete;
    TestHelper &operator=(const TestHelper &) = delete;

    // Copies the built helper to `path`, making its folders; with `changed`, one byte of the
    // copy differs (it is then never run).
    static bool copyTool(const QString &path, bool changed = false);

    void setScript(const TestHelperScript &script);

    // Starts the helper from `executable` (the installed file when empty). With `runAs` it
    // switches to that user before it listens (only root can). False when it did not come up.
    bool start(const QString &executable = {}, std::optional<uid_t> runAs = std::nullopt);
    // Kills the helper, as a crash would.
    void stop();
    bool isRunning() const;

    // Everything the helper logged: {"event": "frame", "message": ...} for each call its
    // listener let through.
    QList<QJsonObject> events() const;
    // The messages it received, in order.
    QList<QJsonObject> frames() const;

private:
    HelperConnection::Endpoint m_endpoint;
    QString m_script;
    QString m_log;
    std::unique_ptr<QProcess> m_process;
};

} // namespace quillmoss::test
