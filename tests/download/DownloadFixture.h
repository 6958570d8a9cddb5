#pragma once

#include "core/NetworkHttpClient.h"
#include "download/SparkleInstallDownload.h"
#include "support/FakeClock.h"
#include "support/FakeNetworkPath.h"
#include "support/FakeVolumeInfo.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpsServer.h"

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillmoss::test {

// A download into "downloads/update.zip" of the test's folder from the loopback server, with
// a fake clock that a timer moves past every pause as soon as one begins, a network path that
// reports a usable network, and a volume with ample room. Short time-outs.
class DownloadFixture : public ::testing::Test
{
protected:
    DownloadFixture();

    SparkleInstall::DownloadServices services();
    // Runs a download to its end (within a limit) and answers it.
    Result<void, SparkleInstall::DownloadError> download(const QUrl &url, HttpProgress progress = {},
                                                         CancelToken cancel = {});
    // The answer as one line: "ok", "failure <case> <text>", "file error <reason>",
    // "http <kind> <code>" (idle or total for a time-out) or "cancelled".
    static QString describe(const Result<void, SparkleInstall::DownloadError> &answer);
    // The updater's log lines that contain `fragment`.
    QStringList logLines(const QString &fragment) const;
    // Sizes of the destination when each pause began.
    const std::vector<qint64> &sizesAtPauses() const { return m_sizesAtPauses; }

    LogCapture log;
    LoopbackHttpsServer server;
    std::unique_ptr<HttpClient> client;
    FakeClock clock;
    FakeNetworkPath network;
    FakeVolumeInfo volumes;
    SparkleInstall::DownloadTimeouts timeouts{std::chrono::seconds(5), std::chrono::seconds(20)};
    QString destination;

private:
    QTimer m_pauses;
    std::vector<qint64> m_sizesAtPauses;
};

// Random bytes, the same for the same seed.
QByteArray randomBytes(qsizetype size, quint32 seed = 7);

} // namespace quillmoss::test
