/*
 * Looks inside a download without installing it. peekApps makes a scratch folder and hands its
 * path to peekIn, which extracts a zip file into it or attaches a disk image below it, and lists
 * the apps found there. Failures to make the folder, extract or attach are logged and end as an
 * empty answer, not as an error. The order of cleanup matters: the image is detached first, then
 * the folder is removed.
 */
#include "download/SparkleInstallPeek.h"

#include "core/Async.h"
#include "download/DownloadLog.h"
#include "download/SparkleInstallWorkFolder.h"
#include "platform/RegularFile.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>

namespace quillmoss::SparkleInstall {

namespace {

// What the first bytes say: a disk image is anything that is neither a flat package ("xar!")
// nor begins like a zip file ("PK"); a file too short to tell is not one.
bool looksLikeDiskImage(const QString &file)
{
    const std::optional<QByteArray> head = readRegularFilePrefix(file, 4);
    if (!head || head->size() < 4)
        return false;
    // A file starting with "abcd" also counts as a disk image here, so attaching it is the real
    // test; when that fails the answer is empty.
    return !head->startsWith("xar!") && !head->startsWith("PK");
}

// The scanner is held by reference across every suspension, so the caller must keep it alive until
// the answer is in.
QCoro::Task<std::optional<AppsInFolder>> peekIn(UnpackTools tools, const AppScanner::Scanner &scanner, QString file,
                                                QString bundleIdentifier, QString folder)
{
    const QString extension = QFileInfo(file).suffix().toLower();
    const AppScanner::Scanner *reader = &scanner;
    // Comes before the disk image test, so a zip file named "App.dmg" is still extracted. A file
    // named "App.ZIP" goes to the extractor whatever its bytes are, with no second try as an
    // image.
    if (extension == u"zip" || isZipFile(file)) {
        const ArchiveExtractor *extractor = &tools.extractor;
        auto extract = [extractor, file, folder] { return extractor->extract(file, folder); };
        if (const Result<void, QString> extracted = co_await runOffMain(std::move(extract)); !extracted) {
            qCWarning(lcDownload).noquote() << "Could not open" << file << "to look inside:" << extracted.error();
            co_return std::nullopt;
        }
        auto list = [reader, folder, bundleIdentifier] { return listApps(folder, bundleIdentifier, *reader); };
        co_return co_await runOffMain(std::move(list));
    }
    if (extension == u"dmg" || looksLikeDiskImage(file)) {
        const QString mountPoint = QDir(folder).filePath(QStringLiteral("mnt"));
        if (!QDir().mkpath(mountPoint))
            co_return std::nullopt;
        // Copies are moved into the call because the file name is still needed for the warning and
        // the mount point for listing and detaching.
        QString image = file;
        QString mountAt = mountPoint;
        if (const Result<void, ToolFailure> attached =
                co_await tools.mounter.attach(std::move(image), std::move(mountAt));
            !attached) {
            qCWarning(lcDownload).noquote() << "Could not attach" << file << "to look inside";
            co_return std::nullopt;
        }
        auto list = [reader, mountPoint, bundleIdentifier] { return listApps(mountPoint, bundleIdentifier, *reader); };
        // The list must be complete before the detach, which takes the files away from the
        // scanner.
        AppsInFolder apps = co_await runOffMain(std::move(list));
        QString detachFrom = mountPoint;
        // Awaited here because the mount point lies in the folder that peekApps removes next.
        co_await detachImage(tools, std::move(detachFrom));
        co_return apps;
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<AppsInFolder>> peekApps(UnpackTools tools, const AppScanner::Scanner &scanner,
                                                  QString temporaryFolder, QUrl file, QString bundleIdentifier)
{
    QString prefix = WorkFolder::peekPrefix.toString();
    Result<WorkFolder, FileError> created = co_await WorkFolder::make(std::move(temporaryFolder), std::move(prefix));
    if (!created) {
        qCWarning(lcDownload).noquote() << "Could not make a folder to look inside" << file.toLocalFile();
        co_return std::nullopt;
    }
    WorkFolder folder = std::move(created).value();
    QString path = folder.path();
    QString local = file.toLocalFile();
    // Kept in a variable instead of being returned at once, so that the folder is removed after an
    // empty answer too.
    std::optional<AppsInFolder> apps =
        co_await peekIn(tools, scanner, std::move(local), std::move(bundleIdentifier), std::move(path));
    co_await folder.remove();
    co_return apps;
}

} // namespace quillmoss::SparkleInstall
