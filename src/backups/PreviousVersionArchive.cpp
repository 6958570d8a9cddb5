/*
 * Carries the outgoing version of an app from a private staging folder into the store. Archiving
 * decides whether a copy fits, creates the staging folder and zips the app; the data snapshot and
 * the commit then find their files from the archive path it answered. Both ask for the store's
 * root again and compare it with that path, because the store may have gone or moved in between.
 * Snapshot and commit hold the store lock for writing until they end, while the disk work runs off
 * the main thread.
 */
#include "backups/PreviousVersionArchive.h"

#include "backups/AppDataBackups.h"
#include "backups/ArchiveLabel.h"
#include "backups/BackupHousekeeping.h"
#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/BeforeUpdateOutcomes.h"
#include "backups/BundleInfo.h"
#include "backups/BundleProcesses.h"
#include "backups/DataEstimate.h"
#include "backups/DataProgress.h"
#include "backups/DataSnapshot.h"
#include "backups/DataUpkeep.h"
#include "backups/PreferencesExport.h"
#include "backups/RollbackSettings.h"
#include "backups/RollbackStore.h"
#include "backups/StagedArchive.h"
#include "backups/StoreLock.h"
#include "backups/StorePath.h"
#include "backups/StorePruning.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/FileTree.h"
#include "download/UpdateSpace.h"
#include "platform/Archiver.h"
#include "platform/FolderOwner.h"
#include "platform/PendingItems.h"
#include "records/DataBackupSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QUuid>

namespace quillmoss {

namespace {

using DataBackup::Outcome;

constexpr QStringView zipSuffix = u".zip";

// Where a new copy is staged, or why it is not.
struct Staging {
    std::optional<QString> folder;
    std::optional<QString> archive;
    // At most one of this and `archive` is set when the staging is handed back. Both are empty
    // when no path could be formed for the label, which is only logged.
    std::optional<UpdateSpace::BackupSkip> skip;
};

// What a sweep needs to settle the staged copy should this run end before the install does.
QJsonObject stagingFacts(const QString &appPath, const QString &bundleID, const VersionAndBuild &texts,
                         const QString &archive)
{
    QJsonObject facts{{QStringLiteral("bundleID"), bundleID},
                      {QStringLiteral("app"), appPath},
                      {QStringLiteral("archive"), QFileInfo(archive).fileName()}};
    // A text that could not be read is left out rather than stored empty, so the two cases stay
    // distinct.
    if (texts.version)
        facts.insert(QStringLiteral("version"), *texts.version);
    if (texts.build)
        facts.insert(QStringLiteral("build"), *texts.build);
    return facts;
}

bool isInside(const QString &path, const QString &root)
{
    // The added slash keeps "/s/store-old/x" from counting as inside "/s/store". The comparison is
    // on text alone, and the root is not inside itself.
    return path.startsWith(root + u'/');
}

// The label of a staged archive: its name without ".zip".
QString stagedLabel(const QString &stagedArchive)
{
    const QString name = QFileInfo(stagedArchive).fileName();
    // Only the final suffix is cut, because versions contain dots themselves: "2.1 (2100).zip"
    // gives "2.1 (2100)".
    return name.endsWith(zipSuffix) ? name.chopped(zipSuffix.size()) : name;
}

QString companion(const QString &archive, const char16_t *suffix)
{
    // With u".data", "/r/2.1 (2100).zip" becomes "/r/2.1 (2100).data". Staged and committed
    // archives follow the same naming, so this serves both.
    return QFileInfo(archive).path() + u'/' + stagedLabel(archive) + QString::fromUtf16(suffix);
}

// Moves the staged files into the app folder; false when the archive could not be moved, which
// leaves everything as it was.
bool commitFiles(const QString &stagedArchive, const QString &appFolder, const QDateTime &now, int keep)
{
    QDir().mkpath(appFolder);
    const std::optional<QString> destination = StorePath::of(appFolder, {QFileInfo(stagedArchive).fileName()});
    // The archive moves first, as its move alone decides whether the commit goes on. Nothing
    // staged has been touched when it fails.
    if (!destination || !replaceItem(stagedArchive, *destination)) {
        qCWarning(lcRollback).noquote() << "the kept version" << stagedArchive
                                        << "stays staged: it cannot be moved into" << appFolder;
        return false;
    }
    setModificationDate(*destination, now);
    // Must come before the staging folder is removed, or the settings and data would go with it.
    moveArchiveCompanions(stagedArchive, *destination, now);
    removeContainingFolder(stagedArchive);

    // Read from the committed place, after the move. Without a complete manifest there is no new
    // data to compare, so the data-only snapshots stay.
    if (const std::optional<DataBackup::Manifest> manifest =
            DataBackup::readCompleteManifest(companion(*destination, u".data"))) {
        if (const std::optional<QString> directory = StorePath::of(appFolder, {StorePath::snapshots}))
            DataBackup::dropDuplicateSnapshots(*directory, *manifest);
    }
    // Trimming follows the move, so the new archive is already in the folder and counts towards
    // `keep`.
    trimKeptVersions(appFolder, keep);
    return true;
}

// The reason in the log's own words; the user reads BackupSkip::message.
QString skipReason(const UpdateSpace::BackupSkip &skip)
{
    switch (skip.kind) {
    case UpdateSpace::BackupSkip::Case::tooLarge:
        return QStringLiteral("it takes %1 bytes, over the limit of %2")
            .arg(skip.bytes)
            .arg(UpdateSpace::keepLimitBytes);
    case UpdateSpace::BackupSkip::Case::lowSpace:
        return QStringLiteral("too little free space in the store for a copy");
    case UpdateSpace::BackupSkip::Case::notWritable:
        return QStringLiteral("the store is read-only or refuses writing");
    case UpdateSpace::BackupSkip::Case::unavailable:
        // Leaves the switch for the text below it, which also closes the function for a value
        // outside the listed cases.
        break;
    }
    return QStringLiteral("the store is not available (its drive is missing, or it is being moved)");
}

// Left in the skip table for the install's result to carry, and logged once per decision.
void noteSkip(UpdateSpace &space, const QString &appPath, const QString &bundleID, UpdateSpace::BackupSkip skip)
{
    qCWarning(lcRollback).noquote() << "no copy of" << appPath << "kept:" << skipReason(skip);
    space.setBackupSkip(bundleID, skip);
}

} // namespace

PreviousVersionArchive::PreviousVersionArchive(Services services)
    : m_services(std::move(services))
{}

QCoro::Task<std::optional<QString>> PreviousVersionArchive::archivePreviousVersion(QString appPath, QString bundleID,
                                                                                   qint64 extraBytes)
{
    // Clears the reason an earlier run left, so a copy that succeeds now is not reported as
    // skipped.
    m_services.space.takeBackupSkip(bundleID);
    const std::optional<QString> available = m_services.store.availableBackupsRoot();
    // Without the store the copy is still staged by default, where it guards this install
    // until its commit discards it; it is never kept.
    if (!available)
        noteSkip(m_services.space, appPath, bundleID, UpdateSpace::BackupSkip::unavailable());
    const QString root = available ? *available : m_services.store.defaultRoot();
    if (root.isEmpty())
        co_return std::nullopt;

    auto prepare = [this, appPath, bundleID, extraBytes, root]() {
        Staging staging;
        const VersionAndBuild texts = readVersionAndBuild(appPath);
        const QString label = archiveLabel(texts);
        // An app whose size cannot be measured, or a volume whose room cannot be read, is copied.
        if (const std::optional<qint64> size = m_services.space.cachedAppSize(appPath, bundleID)) {
            const std::optional<qint64> free = UpdateSpace::availableCapacity(root, m_services.volumes);
            // Room is judged before anything is created, so a skip here leaves no folder to clean
            // up. `extraBytes` enters the sum because the update itself will need space on the
            // volume too.
            staging.skip = UpdateSpace::backupSkip(*size, free, extraBytes);
            if (staging.skip)
                return staging;
        }
        if (!UpdateSpace::isWritable(root, m_services.volumes)) {
            staging.skip = UpdateSpace::BackupSkip::notWritable();
            return staging;
        }
        // A fresh name per run keeps two copies of the same app apart, and lets a commit or a
        // failure drop the whole folder without touching another run's files.
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        staging.folder = StorePath::of(root, {StorePath::staging, uuid});
        staging.archive =
            staging.folder ? StorePath::of(*staging.folder, {label + QStringLiteral(".zip")}) : std::nullopt;
        if (!staging.archive) {
            qCWarning(lcRollback).noquote()
                << "no copy of" << appPath << "kept: no staging folder for the label" << label << "under" << root;
            return staging;
        }
        // Pending until its owner is written, so a sweep of leftovers never settles it meanwhile.
        const PendingItems::Mark making(*staging.folder);
        // The facts are written before the zipping starts, so a run that ends halfway through the
        // zip still leaves a folder a sweep can settle. If either step fails, the folder is
        // removed and the archive path cleared, so the caller cannot go on with it. The pending
        // mark lasts until this work returns.
        if (!QDir().mkpath(*staging.folder)
            || !FolderOwner::record(*staging.folder, stagingFacts(appPath, bundleID, texts, *staging.archive))) {
            FileTree::removeItem(*staging.folder);
            staging.archive.reset();
            staging.skip = UpdateSpace::BackupSkip::notWritable();
        }
        return staging;
    };
    const Staging staging = co_await runOffMain(std::move(prepare));
    if (staging.skip) {
        // The store's absence says more than what the default root would have allowed.
        if (available)
            noteSkip(m_services.space, appPath, bundleID, *staging.skip);
        co_return std::nullopt;
    }
    // No reason was set in this case; the log line was written where the path failed.
    if (!staging.archive)
        co_return std::nullopt;

    const QString archive = *staging.archive;
    const QString folder = *staging.folder;
    const bool zipped = co_await m_services.archiver.zipKeepingParent(appPath, archive);
    auto check = [zipped, archive, folder]() {
        // The archiver's word is not enough: an empty file or a link at the archive's path also
        // counts as a failed zip. The whole staging folder is removed then, so no later step can
        // commit it.
        const QFileInfo written(archive);
        if (zipped && written.isFile() && !written.isSymLink() && written.size() > 0)
            return true;
        FileTree::removeItem(folder);
        return false;
    };
    if (!co_await runOffMain(std::move(check))) {
        qCWarning(lcRollback).noquote() << "no copy of" << appPath << "kept: the zip failed";
        co_return std::nullopt;
    }

    // Settings that cannot be exported leave the copy without them.
    const QString settings = companion(archive, u".settings");
    // Runs only after the zip has passed its check. The result is dropped because a failed export
    // removes its own settings folder and leaves the archive alone.
    co_await exportPreferences(bundleID, settings, m_services.defaultsTool);
    co_return archive;
}

QCoro::Task<void> PreviousVersionArchive::snapshotDataBeforeUpdate(std::optional<QString> stagedArchive,
                                                                   QString appPath, QString bundleID)
{
    // Returning here notes no outcome, so an app without data backups gets none to explain.
    if (!stagedArchive || !isDataBackupEnabled(bundleID, m_services.defaults))
        co_return;
    const QString staged = *stagedArchive;
    const Outcome outcome = co_await beforeUpdateOutcome(staged, appPath, bundleID);
    DataBackup::noteBeforeUpdateOutcome(outcome, bundleID);
}

QCoro::Task<Outcome> PreviousVersionArchive::beforeUpdateOutcome(QString stagedArchive, QString appPath,
                                                                 QString bundleID)
{
    const std::optional<QString> available = m_services.store.availableBackupsRoot();
    // Held to the end, so the store is not moved away under the copy.
    std::optional<StoreLock::WriteHold> hold = available ? StoreLock::process().holdForWriting() : std::nullopt;
    // A refused hold is answered like a missing drive. The hold exists only when the root does, so
    // `*available` has a value by the time it is read.
    if (!hold || !isInside(stagedArchive, *available))
        co_return Outcome::driveMissing();
    const QString root = *available;
    // Waits before measuring and copying, since a running app could change its data under both.
    if (!co_await waitUntilAppStops(appPath, appStopLimit, m_services.processes, m_services.clock))
        co_return Outcome::appOpen();

    const QStringList folders = m_services.data.dataLocationsToBackUp(appPath, bundleID);
    auto lacksRoom = [this, folders, root]() {
        return AppDataBackups::lacksRoom(folders, root, m_services.volumes, m_services.sizes);
    };
    if (co_await runOffMain(std::move(lacksRoom)))
        co_return Outcome::lowSpace();

    // Begins only after the refusals above, so none of them shows progress. No return stands
    // between this and the clear below; one added there would leave the progress showing.
    DataProgress::shared().begin(bundleID, DataProgress::Kind::backingUp);
    DataBackup::SnapshotRequest request;
    request.bundleID = bundleID;
    request.label = stagedLabel(stagedArchive);
    request.kind = DataBackup::SnapshotKind::beforeUpdate;
    request.folders = folders;
    // The snapshot lands beside the archive under the archive's label, the very name the commit
    // looks for: "2.1 (2100).zip" gets "2.1 (2100).data".
    request.directory = QFileInfo(stagedArchive).path();
    request.name = request.label + QStringLiteral(".data");
    request.limit = DataBackup::perAppLimit;
    request.date = Timestamp::fromDateTime(m_services.clock.now());
    const ProcessTable &processes = m_services.processes;
    // The app can be opened again after the wait, so the copy gets a way to ask anew. The process
    // table is captured by reference and must outlive the copy.
    request.appStillClosed = [&processes, appPath] { return processesInsideBundle(appPath, processes).isEmpty(); };
    // Called from the pool thread that copies, so it carries its own copy of the bundle ID.
    request.progress = [bundleID](qint64 done, qint64 total) { DataProgress::shared().report(bundleID, done, total); };
    auto copy = [this, request]() { return DataBackup::takeSnapshot(request, m_services.cloner, m_services.clock); };
    const Outcome outcome = co_await runOffMain(std::move(copy));
    DataProgress::shared().clear(bundleID);
    co_return outcome;
}

// A staged archive ends in one of three ways here: moved into the app's folder, discarded with its
// staging folder when the store does not match, or left staged when the move fails.
QCoro::Task<void> PreviousVersionArchive::commitArchivedVersion(std::optional<QString> stagedArchive, QString bundleID)
{
    if (!stagedArchive)
        co_return;
    const QString staged = *stagedArchive;
    const std::optional<QString> available = m_services.store.availableBackupsRoot();
    // Held until the coroutine ends, which covers the pruning and the budget as well as the move.
    std::optional<StoreLock::WriteHold> hold = available ? StoreLock::process().holdForWriting() : std::nullopt;
    const std::optional<QString> appFolder = available ? StorePath::of(*available, {bundleID}) : std::nullopt;
    // A copy staged while the chosen drive was missing, or under a root that has changed since.
    if (!hold || !appFolder || !isInside(staged, *available)) {
        // Drops the whole staging folder, so exported settings and a data snapshot go along with
        // the archive.
        auto discard = [staged]() { removeContainingFolder(staged); };
        co_await runOffMain(std::move(discard));
        co_return;
    }
    const QString root = *available;
    const QString folder = *appFolder;
    // Taken once, so the archive and its companions bear the same date. The keep count is read
    // here too, on the main thread, before the work moves to the pool.
    const QDateTime now = m_services.clock.now();
    const int keep = rollbackKeepCount(m_services.defaults);
    auto commit = [staged, folder, now, keep]() { return commitFiles(staged, folder, now, keep); };
    // The store's kept versions are unchanged after a failed move, so neither pruning nor a bump
    // follows.
    if (!co_await runOffMain(std::move(commit)))
        co_return;
    if (m_services.housekeeping)
        co_await m_services.housekeeping->pruneBackupStore();
    // Comes after the housekeeping pass, so the budget is applied to what that pass leaves.
    auto budget = [this, root]() { DataBackup::enforceBudget(root, DataBackup::dataBudget, m_services.sizes); };
    co_await runOffMain(std::move(budget));
    // Bumped last, once the trimming is done, so whoever reads the store in answer sees its final
    // state.
    BackupState::shared().postBump();
}

} // namespace quillmoss
