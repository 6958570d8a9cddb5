#include "download/SparkleInstallUnpack.h"

#include "core/Async.h"
#include "core/FileTree.h"
#include "download/ArchiveFormat.h"
#include "download/DownloadLog.h"
#include "download/SparkleInstallShell.h"
#include "records/FolderListing.h"

#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace quillmoss::SparkleInstall {

namespace {

using Answer = Result<QString, StepError>;

const QStringList packageExtensions{QStringLiteral("pkg"), QStringLiteral("mpkg")};

Answer failWith(SparkleInstall::Failure failure)
{
    return fail(StepError(std::move(failure)));
}

Result<void, FileError> makeFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return fail(FileError{path, QString::fromLocal8Bit(error.message())});
    return {};
}

// A copy of `item` in `folder` under the item's own name (or `name`), replacing what is there.
Answer copyInto(const QString &item, const QString &folder, const QString &name = {})
{
    const QString destination = folder + u'/' + (name.isEmpty() ? QFileInfo(item).fileName() : name);
    FileTree::removeItem(destination);
    if (auto copied = FileTree::copyItem(item, destination); !copied)
        return fail(StepError(copied.error()));
    return destination;
}

// The package to take from a volume without an app: the first hint found inside it, else
// the first at its top, else the only one below it.
std::optional<QString> choosePackage(const QString &mountPoint, const QStringList &hints)
{
    for (const QString &hint : hints) {
        if (auto resolved = ArchiveFormat::resolveInside(hint, mountPoint))
            return resolved;
    }
    const FolderListing top = FolderListing::read(mountPoint);
    for (const FolderListing::Entry &entry : top.entries()) {
        // A link would hand on whatever it points at, inside the volume or not.
        if (entry.kind != FolderListing::Kind::link
            && packageExtensions.contains(ArchiveFormat::pathExtension(entry.name).toLower()))
            return mountPoint + u'/' + entry.name;
    }
    QStringList found;
    int visited = 0;
    ArchiveFormat::collectPackages(mountPoint, 0, ArchiveFormat::packageMaxDepth, found, visited,
                                   ArchiveFormat::packageVisitLimit);
    if (found.size() == 1)
        return found.first();
    return std::nullopt;
}

// Everything done with an attached volume before it is detached.
Answer takeFromVolume(const QString &mountPoint, const QString &folder, const QString &bundleIdentifier,
                      const std::optional<NamingTriple> &naming, const QStringList &hints)
{
    const auto found = findApp(mountPoint, bundleIdentifier, naming);
    if (found)
        return copyInto(*found, folder);
    if (found.error().kind != SparkleInstall::Failure::Case::noBundleInArchive)
        return failWith(found.error());
    if (const auto package = choosePackage(mountPoint, hints)) {
        const Answer copy = copyInto(*package, folder);
        if (!copy)
            return copy;
        qCInfo(lcDownload).noquote() << "The disk image holds the installer package" << *package;
        return failWith(SparkleInstall::Failure::packageInImage(QUrl::fromLocalFile(*copy)));
    }
    if (const auto other = ArchiveFormat::otherAppName(mountPoint, bundleIdentifier))
        return failWith(SparkleInstall::Failure::otherAppInDownload(*other, false));
    return failWith(SparkleInstall::Failure(SparkleInstall::Failure::Case::noBundleInArchive));
}

// After an archive was extracted into `folder`: the app, or a nested installer, or why not.
QCoro::Task<Answer> findInUnpacked(UnpackTools tools, QString folder, QString bundleIdentifier,
                                   std::optional<NamingTriple> naming)
{
    auto search = [folder, bundleIdentifier, naming] { return findApp(folder, bundleIdentifier, naming); };
    const Result<QString, SparkleInstall::Failure> found = co_await runOffMain(std::move(search));
    if (found)
        co_return *found;
    if (found.error().kind != SparkleInstall::Failure::Case::noBundleInArchive)
        co_return failWith(found.error());

    auto nestedSearch = [folder] { return ArchiveFormat::findNested(folder, ArchiveFormat::nestedDepth); };
    const std::optional<ArchiveFormat::Nested> nested = co_await runOffMain(std::move(nestedSearch));
    if (nested && nested->kind == ArchiveFormat::Nested::Kind::package) {
        qCInfo(lcDownload).noquote() << "The download holds the installer package" << nested->path;
        co_return failWith(SparkleInstall::Failure::packageInImage(QUrl::fromLocalFile(nested->path)));
    }
    if (nested) {
        const QString imageFolder =
            folder + QStringLiteral("/quillmoss-image-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (auto made = makeFolder(imageFolder); !made)
            co_return fail(StepError(made.error()));
        QString image = nested->path;
        QStringList noHints;
        co_return co_await attachImage(tools, std::move(image), imageFolder, std::move(bundleIdentifier),
                                       std::move(naming), std::move(noHints));
    }

    auto otherSearch = [folder, bundleIdentifier] { return ArchiveFormat::otherAppName(folder, bundleIdentifier); };
    const std::optional<QString> other = co_await runOffMain(std::move(otherSearch));
    if (other)
        co_return failWith(SparkleInstall::Failure::otherAppInDownload(*other, false));
    co_return failWith(SparkleInstall::Failure(SparkleInstall::Failure::Case::noBundleInArchive));
}

} // namespace

QCoro::Task<Result<QString, StepError>> unpack(UnpackTools tools, QString file, QString folder,
                                               QString bundleIdentifier, std::optional<NamingTriple> naming,
                                               QStringList packageHints)
{
    const ArchiveFormat::Case format = ArchiveFormat::detect(file);
    qCDebug(lcDownload).noquote() << "Unpacking" << file << "as" << rawValue(format);
    switch (format) {
    case ArchiveFormat::Case::zip:
    case ArchiveFormat::Case::tar: {
        const ArchiveExtractor &extractor = tools.extractor;
        auto extract = [&extractor, file, folder] { return extractor.extract(file, folder); };
        const Result<void, QString> extracted = co_await runOffMain(std::move(extract));
        if (!extracted) {
            qCCritical(lcDownload).noquote() << "Extracting" << file << "failed:" << extracted.error();
            co_return failWith(SparkleInstall::Failure::unpackFailed(extracted.error()));
        }
        break;
    }
    case ArchiveFormat::Case::appleArchive: {
        const QString tool = tools.paths.toolPath(Tool::Aa);
        QStringList arguments{QStringLiteral("extract"), QStringLiteral("-i"), file, QStringLiteral("-d"), folder};
        const auto ran = co_await shell(tool, std::move(arguments));
        if (!ran)
            co_return fail(ran.error());
        break;
    }
    case ArchiveFormat::Case::package: {
        const QString name = ArchiveFormat::pathExtension(file).toLower() == u"mpkg" ? QStringLiteral("update.mpkg")
                                                                                     : QStringLiteral("update.pkg");
        auto copy = [file, folder, name] { return copyInto(file, folder, name); };
        const Answer copied = co_await runOffMain(std::move(copy));
        if (!copied)
            co_return copied;
        co_return failWith(SparkleInstall::Failure::packageInImage(QUrl::fromLocalFile(*copied)));
    }
    case ArchiveFormat::Case::diskImage:
        co_return co_await attachImage(tools, std::move(file), std::move(folder), std::move(bundleIdentifier),
                                       std::move(naming), std::move(packageHints));
    }
    co_return co_await findInUnpacked(tools, std::move(folder), std::move(bundleIdentifier), std::move(naming));
}

QCoro::Task<Result<QString, StepError>> attachImage(UnpackTools tools, QString image, QString folder,
                                                    QString bundleIdentifier, std::optional<NamingTriple> naming,
                                                    QStringList packageHints)
{
    QString mountPoint = folder + QStringLiteral("/mnt");
    if (auto made = makeFolder(mountPoint); !made)
        co_return fail(StepError(made.error()));
    QString mountAt = mountPoint;
    const Result<void, ToolFailure> attached = co_await tools.mounter.attach(std::move(image), std::move(mountAt));
    if (!attached)
        co_return fail(toolStepError(attached.error()));

    auto take = [mountPoint, folder, bundleIdentifier, naming, packageHints] {
        return takeFromVolume(mountPoint, folder, bundleIdentifier, naming, packageHints);
    };
    Answer answer = co_await runOffMain(std::move(take));
    co_await detachImage(tools, std::move(mountPoint));
    co_return answer;
}

QCoro::Task<void> detachImage(UnpackTools tools, QString mountPoint)
{
    DiskImageMounter &mounter = tools.mounter;
    auto detach = [&mounter, mountPoint] { mounter.detach(mountPoint); };
    co_await runOffMain(std::move(detach));
}

} // namespace quillmoss::SparkleInstall
