#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace quillmoss::test {

// What a fake tool does when called, in this order: records the call, runs `script`,
// prints its canned output and filler, sleeps, exits with `exitCode`.
struct FakeTool {
    QByteArray standardOutput = {};
    QByteArray standardError = {};
    int exitCode = 0;
    // Bytes of filler written after the canned output, for children that flood a pipe.
    qint64 fillStandardOutput = 0;
    qint64 fillStandardError = 0;
    std::chrono::milliseconds sleep{0};
    // The tool, and whatever it starts, ignore SIGTERM; only SIGKILL ends them.
    bool ignoreTerm = false;
    // Shell lines of the test's own, run after the call is recorded.
    QByteArray script = {};
};

// A temporary bin folder of /bin/sh scripts standing in for command-line tools. Each call
// is recorded exactly as the kernel saw it (arguments and environment, byte for byte), so
// tests can check what a subsystem really ran. The scripts call the utilities they need by
// absolute path, so they work under any environment, an empty one included.
class FakeTools
{
public:
    // In a temporary folder, removed with the object.
    FakeTools();
    // In `folder`, which is made if need be and kept: the tools work after the object is gone.
    explicit FakeTools(const QString &folder);

    // The folder holding the tools: prepend it to PATH, or join a tool's name to it.
    QString binPath() const;
    QString path(const QString &name) const;

    // Creates the tool and answers its path. Adding a name again changes what the tool does
    // from its next call on; the calls recorded so far are kept.
    QString add(const QString &name, const FakeTool &tool = {});

    // The argument lists of every call of the tool so far, oldest first (without argv[0]).
    QList<QStringList> calls(const QString &name) const;
    // The whole environment the tool received on call `call` (0 = first); empty if none.
    QProcessEnvironment environment(const QString &name, int call) const;
    // How many calls of the tool have ended by their own exit (not by a signal) so far.
    int endedCalls(const QString &name) const;

    // Removes the tool; its calls so far stay recorded.
    void remove(const QString &name);

    // For scripts of a test's own: `value` quoted for /bin/sh, and the absolute path of a
    // utility, quoted (a missing utility throws).
    static QByteArray shellQuoted(const QByteArray &value);
    static QByteArray utility(const char *name);

private:
    QString callsFolder(const QString &name) const;
    QString callFolder(const QString &name, int call) const;
    QString filePath(const QString &relative) const;

    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_root;
};

} // namespace quillmoss::test
