#include "platform/SevenZipDiskImageMounter.h"

#include "core/Async.h"
#include "core/Clock.h"
#include "core/FileTree.h"
#include "core/ProcessRunner.h"
#include "core/Utf8Text.h"
#include "platform/PlatformLog.h"
#include "platform/UnpackBound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <limits>

#include <stdio.h>
#include <unistd.h>

namespace quillmoss {

namespace {

ToolFailure failed(const QString &tool, const QString &reason)
{
    return ToolFailure{ToolFailure::Kind::failed, tool, reason, 1};
}

// What 7-Zip wrote that stands for the volume: the one folder it wrote for an image with one
// volume, else everything it wrote.
QString volumeFolder(const QString &staging)
{
    const QFileInfoList written =
        QDir(staging).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (written.size() == 1 && written.first().isDir() && !written.first().isSymLink())
        return written.first().filePath();
    return staging;
}

// Adds one line of 7-Zip's technical listing to the bytes its items hold. Only the items'
// "Size = " lines count; a size that is no number is taken as more than any bound.
void addListedSize(const QByteArray &line, qint64 &total)
{
    static const QByteArray key = QByteArrayLiteral("Size = ");
    if (!line.startsWith(key))
        return;
    const QByteArray digits = line.mid(key.size()).trimmed();
    if (digits.isEmpty())
        return;
    bool number = false;
    const qulonglong size = digits.toULongLong(&number);
    const qint64 room = std::numeric_limits<qint64>::max() - total;
    total = !number || size > qulonglong(room) ? std::numeric_limits<qint64>::max() : total + qint64(size);
}

} // namespace

SevenZipDiskImageMounter::SevenZipDiskImageMounter(SystemPaths paths, qint64 keepFreeBytes)
    : m_paths(std::move(paths))
    , m_keepFreeBytes(keepFreeBytes)
{}

QString SevenZipDiskImageMounter::stagingFolder(const QString &mountPoint)
{
    const QFileInfo mount(mountPoint);
    return mount.path() + QStringLiteral("/.") + mount.fileName() + QStringLiteral("-volume");
}

QCoro::Task<Result<void, ToolFailure>> SevenZipDiskImageMounter::checkListedSize(QString tool, QString image)
{
    const qint64 most = unpackBoundFor(QFileInfo(image).size());
    qint64 listed = 0;
    CancelSource stop;
    ProcessRequest request;
    request.program = tool;
    request.arguments = {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), QStringLiteral("--"),
                         image};
    request.environment = ProcessRunner::inheritedEnvironment();
    request.timeout = listTimeout;
    request.killGrace = stopGrace;
    request.cancel = stop.get_token();
    // Line by line, so a listing of many items is summed whole, never cut at a cap.
    request.onLine = [&](const QByteArray &line) {
        addListedSize(line, listed);
        if (listed > most)
            stop.request_stop();
    };
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    if (listed > most) {
        const QString reason = QStringLiteral("the disk image unpacks to more than %1 bytes").arg(most);
        qCWarning(lcPlatform).noquote() << "Refusing to attach" << image << ":" << reason;
        co_return fail(failed(tool, reason));
    }
    if (result.outcome == ProcessResult::Outcome::failedToStart)
        co_return fail(ToolFailure{ToolFailure::Kind::notStarted, tool, result.failure, 0});
    if (!result.succeeded()) {
        const int status = result.outcome == ProcessResult::Outcome::crashed ? result.signal : result.exitCode;
        co_return fail(ToolFailure{ToolFailure::Kind::failed, tool, utf8Text(result.standardError), status});
    }
    co_return {};
}

QCoro::Task<Result<void, ToolFailure>> SevenZipDiskImageMounter::attach(QString image, QString mountPoint)
{
    const QString tool = m_paths.toolPath(Tool::SevenZip);
    if (tool.isEmpty())
        co_return fail(ToolFailure{ToolFailure::Kind::notStarted, rawValue(Tool::SevenZip),
                                   QStringLiteral("7zz is not installed"), 0});
    if (auto fits = co_await checkListedSize(tool, image); !fits)
        co_return fits;
    const QString staging = stagingFolder(mountPoint);
    const auto clearStaging = [staging] { FileTree::removeItem(staging); };
    co_await runOffMain(clearStaging);
    if (!QDir().mkdir(staging))
        co_return fail(failed(tool, QStringLiteral("cannot create %1").arg(staging)));

    ProcessRequest request;
    request.program = tool;
    // "--" ends the switches, so no image name is ever read as one.
    request.arguments = {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + staging,
                         QStringLiteral("--"), image};
    request.environment = ProcessRunner::inheritedEnvironment();
    request.mergeStreams = true;
    request.killGrace = stopGrace;
    CancelSource stop;
    request.cancel = stop.get_token();
    bool lowSpace = false;
    QTimer watch;
    watch.setInterval(spaceCheckInterval);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto free = availableBytes(staging);
        if (free && *free < m_keepFreeBytes) {
            lowSpace = true;
            stop.request_stop();
        }
    });
    watch.start();
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    watch.stop();

    if (!result.succeeded() || lowSpace) {
        // A stopped 7-Zip is answered for at once; what it writes until it is gone is
        // removed with the rest once it surely is.
        if (lowSpace) {
            const std::chrono::milliseconds gone = stopGrace * 2;
            const CancelToken uninterrupted;
            co_await Clock::system().sleepFor(gone, uninterrupted);
        }
        co_await runOffMain(clearStaging);
        if (lowSpace)
            co_return fail(failed(tool, lowSpaceReason()));
        if (result.outcome == ProcessResult::Outcome::failedToStart)
            co_return fail(ToolFailure{ToolFailure::Kind::notStarted, tool, result.failure, 0});
        const int status = result.outcome == ProcessResult::Outcome::crashed ? result.signal : result.exitCode;
        co_return fail(ToolFailure{ToolFailure::Kind::failed, tool, utf8Text(result.standardOutput), status});
    }

    const QString volume = volumeFolder(staging);
    // The mount point is empty, so it can give its place to the volume.
    const QByteArray target = QFile::encodeName(mountPoint);
    if ((::rmdir(target.constData()) != 0 && errno != ENOENT)
        || ::rename(QFile::encodeName(volume).constData(), target.constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        co_await runOffMain(clearStaging);
        QDir().mkdir(mountPoint);
        co_return fail(failed(tool, QStringLiteral("cannot move the volume to %1: %2").arg(mountPoint, reason)));
    }
    co_return {};
}

void SevenZipDiskImageMounter::detach(const QString &mountPoint)
{
    FileTree::removeItem(mountPoint);
    FileTree::removeItem(stagingFolder(mountPoint));
}

} // namespace quillmoss
