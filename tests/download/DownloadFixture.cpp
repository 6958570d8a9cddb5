#include "DownloadFixture.h"

#include "download/DownloadLog.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace quillmoss::test {

using namespace std::chrono_literals;

DownloadFixture::DownloadFixture()
    : client(std::make_unique<NetworkHttpClient>(QList<QSslCertificate>{LoopbackHttpsServer::authority()}))
    , destination(testRoot() + QStringLiteral("/downloads/update.zip"))
{
    QDir().mkpath(QFileInfo(destination).path());
    network.current = NetworkPath::Report{true, false, false};
    volumes.setFacts(VolumeInfo::Facts{QStringLiteral("ext4"), false, 100'000'000'000, 200'000'000'000});
    // Every pause ends as soon as it begins, so a test waits on nothing but the transfers.
    QObject::connect(&m_pauses, &QTimer::timeout, [this] {
        if (clock.sleepers() == 0)
            return;
        const QFileInfo file(destination);
        m_sizesAtPauses.push_back(file.exists() ? file.size() : -1);
        clock.advance(1h);
    });
    m_pauses.start(1ms);
}

SparkleInstall::DownloadServices DownloadFixture::services()
{
    return {*client, clock, network, volumes, timeouts};
}

Result<void, SparkleInstall::DownloadError> DownloadFixture::download(const QUrl &url, HttpProgress progress,
                                                                      CancelToken cancel,
                                                                      std::optional<qint64> expectedSize)
{
    auto answer = settleWithin(
        SparkleInstall::download(services(), url, destination, expectedSize, std::move(progress), std::move(cancel)),
        60s);
    if (!answer)
        throw std::runtime_error("the download did not end");
    return std::move(*answer);
}

QString DownloadFixture::describe(const Result<void, SparkleInstall::DownloadError> &answer)
{
    if (answer)
        return QStringLiteral("ok");
    const auto &error = answer.error();
    if (const auto *failure = std::get_if<SparkleInstall::Failure>(&error)) {
        return QStringLiteral("failure %1 %2")
            .arg(static_cast<int>(failure->kind))
            .arg(failure->errorDescription(QLocale(QLocale::English)));
    }
    if (const auto *file = std::get_if<FileError>(&error))
        return QStringLiteral("file error ") + file->reason;
    if (const auto *http = std::get_if<HttpError>(&error)) {
        QString line = QStringLiteral("http %1 %2").arg(static_cast<int>(http->kind)).arg(static_cast<int>(http->code));
        if (http->kind == HttpError::Kind::TimedOut)
            line += http->idle ? QStringLiteral(" idle") : QStringLiteral(" total");
        return line;
    }
    return QStringLiteral("cancelled");
}

QStringList DownloadFixture::logLines(const QString &fragment) const
{
    QStringList found;
    const QString category = QString::fromLatin1(lcDownload().categoryName());
    for (const LogLine &line : log.lines()) {
        if (line.category == category && line.text.contains(fragment))
            found.append(line.text);
    }
    return found;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

} // namespace quillmoss::test
