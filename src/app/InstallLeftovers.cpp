#include "app/InstallLeftovers.h"

#include "backups/BundleInfo.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackStore.h"
#include "backups/StorePath.h"
#include "checker/CheckerLog.h"
#include "core/Async.h"
#include "core/FileTree.h"
#include "core/JsonDecoder.h"
#include "core/VersionComparator.h"
#include "download/SparkleInstallWorkFolder.h"
#include "platform/BundleSwap.h"
#include "platform/FolderOwner.h"
#include "platform/PendingItems.h"
#include "platform/ProcessTable.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <optional>

#include <unistd.h>

namespace quillmoss {

namespace {

// A staged copy whose install landed, to be filed as a kept version.
struct Commit {
    QString archive;
    QString bundleID;
};

bool isNamed(const QString &name, QStringView prefix)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return name.startsWith(prefix) && uuid.match(QStringView(name).sliced(prefix.size())).hasMatch();
}

bool isWorkFolderName(const QString &name)
{
    using SparkleInstall::WorkFolder;
    return isNamed(name, WorkFolder::installPrefix) || isNamed(name, WorkFolder::peekPrefix);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A folder of ours: a real one (no link), of this user.
bool isOwnFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid();
}

// Whether a process still works in the folder; `owner` is what it recorded, when it did.
bool isHeld(const QString &folder, const std::optional<FolderOwner> &owner, const ProcessTable &processes)
{
    return PendingItems::contains(folder) || (owner && !processes.isTerminated(owner->pid));
}

QString leftBy(const std::optional<FolderOwner> &owner)
{
    return owner ? QStringLiteral("left by process %1").arg(owner->pid) : QStringLiteral("with no owner recorded");
}

void removeLeftover(const QString &path, const QString &what)
{
    if (FileTree::removeItem(path))
        qCInfo(lcUpdater).noquote() << "Removed" << what << path;
    else
        qCWarning(lcUpdater).noquote() << "Could not remove" << what << path;
}

// A link named so goes as a link: removing an item never follows one.
void sweepNewCopies(const QStringList &appFolders)
{
    for (const QString &folder : appFolders) {
        for (const QString &name : entries(folder)) {
            const QString path = QDir(folder).filePath(name);
            if (isNamed(name, BundleSwap::newCopyPrefix) && !PendingItems::contains(path))
                removeLeftover(path, QStringLiteral("the copy a killed install left"));
        }
    }
}

void sweepWorkFolders(const QString &temporaryFolder, const ProcessTable &processes)
{
    for (const QString &name : entries(temporaryFolder)) {
        const QString path = QDir(temporaryFolder).filePath(name);
        if (!isWorkFolderName(name) || !isOwnFolder(path))
            continue;
        const std::optional<FolderOwner> owner = FolderOwner::read(path);
        if (!isHeld(path, owner, processes))
            removeLeftover(path, QStringLiteral("the work folder %1").arg(leftBy(owner)));
    }
}

// The install landed when the app on disk is the same app and newer than the copy taken of it.
bool installLanded(JsonDecoder &facts)
{
    const std::optional<QString> app = facts.lenient(u"app", jsonRead::text);
    const std::optional<QString> staged = facts.lenient(u"version", jsonRead::text);
    if (!app || !staged || readBundleIdentifier(*app) != facts.lenient(u"bundleID", jsonRead::text))
        return false;
    const VersionAndBuild disk = readVersionAndBuild(*app);
    return disk.version
           && VersionComparator::compare(*disk.version, disk.build, *staged, facts.lenient(u"build", jsonRead::text))
                  == VersionOrder::descending;
}

// The staged copy to commit, or nothing when the staging folder was dropped or stays.
std::optional<Commit> settleStaging(const QString &folder, const ProcessTable &processes)
{
    const std::optional<FolderOwner> owner = FolderOwner::read(folder);
    // Without a record its run is unknown; the store's age rule removes it in time.
    if (!owner || isHeld(folder, owner, processes))
        return std::nullopt;
    JsonDecoder facts(owner->facts);
    const std::optional<QString> name = facts.lenient(u"archive", jsonRead::text);
    const std::optional<QString> archive = name ? StorePath::of(folder, {*name}) : std::nullopt;
    const std::optional<QString> bundleID = facts.lenient(u"bundleID", jsonRead::text);
    if (archive && bundleID && QFileInfo(*archive).isFile() && !QFileInfo(*archive).isSymLink() && installLanded(facts))
        return Commit{*archive, *bundleID};
    removeLeftover(folder, QStringLiteral("the staged copy of an install that did not land, %1").arg(leftBy(owner)));
    return std::nullopt;
}

QList<Commit> sweepStaging(const QStringList &roots, const ProcessTable &processes)
{
    QList<Commit> commits;
    for (const QString &root : roots) {
        const std::optional<QString> staging = StorePath::of(root, {StorePath::staging});
        if (!staging || !isOwnFolder(*staging))
            continue;
        for (const QString &name : entries(*staging)) {
            const QString folder = QDir(*staging).filePath(name);
            if (!isOwnFolder(folder))
                continue;
            if (std::optional<Commit> commit = settleStaging(folder, processes))
                commits.append(std::move(*commit));
        }
    }
    return commits;
}

} // namespace

InstallLeftovers::InstallLeftovers(const RollbackStore &store, PreviousVersionArchive &archive,
                                   const ProcessTable &processes)
    : m_store(store)
    , m_archive(archive)
    , m_processes(processes)
{}

QCoro::Task<void> InstallLeftovers::sweep(QStringList appFolders, QString temporaryFolder)
{
    appFolders.removeDuplicates();
    // While the store moves its entries are in flux; its staging waits for the next sweep.
    const QStringList roots = RollbackStore::isMovingBackupStore() ? QStringList() : m_store.storeRoots();
    const ProcessTable *processes = &m_processes;
    auto work = [appFolders, temporaryFolder, roots, processes] {
        sweepNewCopies(appFolders);
        if (!temporaryFolder.isEmpty())
            sweepWorkFolders(temporaryFolder, *processes);
        return sweepStaging(roots, *processes);
    };
    const QList<Commit> commits = co_await runOffMain(std::move(work));
    for (const Commit &commit : commits) {
        qCInfo(lcUpdater).noquote() << "Keeping the staged copy" << commit.archive << "of" << commit.bundleID
                                    << "as a kept version: its install landed before the run ended";
        co_await m_archive.commitArchivedVersion(commit.archive, commit.bundleID);
    }
}

} // namespace quillmoss
