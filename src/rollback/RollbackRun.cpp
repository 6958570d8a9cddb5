/*
 * Checks whether a rollback may start, claims the model's one rollback slot, and swaps an
 * installed app for a kept version, with its settings and data when asked. rollBack hands over to
 * rollbackTask, which packs performRollback and two reporting steps into a VersionRestore::Run;
 * VersionRestore::run quits the app, calls those steps in order and frees the slot afterwards. The
 * version being replaced is archived before the swap, because it becomes the forward copy that the
 * notice's undo puts back. The slot has to be claimed before the task starts, since mayRollBack
 * reads it to refuse a second run.
 */
#include "backups/ArchiveLabel.h"
#include "backups/BackupsLog.h"
#include "backups/DataAsides.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "backups/StagedArchive.h"
#include "core/Async.h"
#include "core/VersionComparator.h"
#include "download/UpdateSpace.h"
#include "queue/QueueLog.h"
#include "rollback/RestoredCopy.h"
#include "rollback/RollbackCenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace quillmoss {

namespace {

// Texts are looked up in the fixed context "Quillmoss", as free functions have no tr() of their
// own; a text without a translation comes back as given.
QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

QString rollbackFailedText(const QString &name)
{
    return translated("Couldn't roll back %1.").arg(name);
}

// The notice's undo outlives the centre's calls; it finds the centre again, or nothing.
QCoro::Task<void> undoFromNotice(QPointer<RollbackCenter> center, QString bundleID)
{
    if (center)
        center->undoRollbackFromNotice(bundleID);
    co_return;
}

// The first case that fits wins, with bad news ahead of success: with withData set and dataFailed
// true, the text reports the failed data, not the data as rolled back. The verification is
// dereferenced unchecked, so it must be set; VersionRestore::run calls tell only when it is.
QString rollbackNotice(const QString &name, const RollbackCenter::Restored &result, bool withSettings, bool withData)
{
    const QString version = VersionComparator::numericVersionPrefix(result.version);
    if (!RestoredCopy::passes(*result.verification))
        return translated("Rolled back %1 to %2, but the restored copy didn’t pass Quillmoss’s checks.")
            .arg(name, version);
    if (result.dataFailed)
        return translated("Rolled back %1 to %2, but its data couldn’t be put back. Automatic updates paused.")
            .arg(name, version);
    if (withData)
        return translated("Rolled back %1, its settings and data to %2. Automatic updates paused.").arg(name, version);
    if (withSettings)
        return translated("Rolled back %1 and its settings to %2. Automatic updates paused.").arg(name, version);
    return translated("Rolled back %1 to %2. Automatic updates paused.").arg(name, version);
}

// Strips the folder and only the last suffix, so dots inside a version survive: an archive named
// "7.4.1.zip" gives "7.4.1", where baseName() would give just "7".
QString labelOf(const QString &archive)
{
    return QFileInfo(archive).completeBaseName();
}

} // namespace

void RollbackCenter::setRollbackParts(RollbackParts parts)
{
    m_versionRestore.setParts(parts);
}

// Both the short and the build version go into the lookup, and the archive it may return is used
// only as a yes or no.
bool RollbackCenter::canRollBack(const InstalledApp &app) const
{
    return !m_model.rollbackHeldIDs().contains(app.bundleIdentifier)
           && m_store.archives.earlierVersionArchive(app.bundleIdentifier, {app.shortVersion, app.buildVersion});
}

QCoro::Task<std::optional<DataBackup::Summary>> RollbackCenter::loadRollbackDataSummary(QString bundleID) const
{
    co_return m_store.archives.rollbackDataSummary(bundleID);
}

// The gate shared by rollBack and startUndo. Testing parts() here matters beyond the refusal:
// startUndo and VersionRestore later dereference the parts without checking them again.
bool RollbackCenter::mayRollBack(const QString &bundleID) const
{
    if (!m_versionRestore.parts() || m_model.rollbackJob() || m_model.isBusy()
        || m_model.dataBusyIDs().contains(bundleID) || m_model.restoringData())
        return false;
    // The store's files are what a rollback works on: not while they move or their drive is
    // away, nor while a reinstall of the app puts its data back.
    return !m_model.backupMove() && m_store.store.isBackupStoreAvailable()
           && !m_model.reinstallingIDs().contains(bundleID);
}

void RollbackCenter::rollBack(const AppRecord &record, bool withSettings, bool withData)
{
    const QString id = record.id();
    if (!mayRollBack(id))
        return;
    const QString name = m_model.displayName(record.app);
    // Claimed before the task is started, so a second click finds rollbackJob set and is refused
    // by mayRollBack. From here on, whichever way the run ends has to clear it, which
    // VersionRestore does.
    m_model.setRollbackJob(RollbackJob{id, name});
    m_model.setLastError(std::nullopt);
    // The record and name are captured by copy because rollBack returns at once, while its
    // caller's record may be gone before the task is done.
    m_rollbackWork = TaskHandle::start([this, record, name, withSettings, withData](CancelToken) {
        return rollbackTask(record, name, withSettings, withData);
    });
}

// Not a coroutine itself: it builds the Run and returns the task of VersionRestore::run. The
// lambdas therefore hold copies of what they need, as these locals are gone once that task is
// suspended.
QCoro::Task<void> RollbackCenter::rollbackTask(AppRecord record, QString name, bool withSettings, bool withData)
{
    const QUrl app = record.app.path;
    const QString bundleID = record.id();
    qCInfo(lcRollback).noquote() << "Rolling back" << name << "(" + bundleID + ")"
                                 << (withSettings ? "with" : "without") << "its settings and"
                                 << (withData ? "with" : "without") << "its data";
    auto replace = [this, app, bundleID, withSettings, withData](std::optional<QString> previousTeam) {
        return performRollback(app, bundleID, withSettings, withData, std::move(previousTeam));
    };
    // Runs before VersionRestore::run has looked at the verification, so it tests for an empty
    // one; tell, which runs after that check, does not.
    auto report = [name](const Restored &result) {
        qCInfo(lcRollback).noquote() << "Rolled back" << name << "to" << result.version;
        if (result.dataFailed)
            qCWarning(lcRollback).noquote() << "The rollback of" << name << "could not put its data back";
        if (result.verification && !RestoredCopy::passes(*result.verification))
            qCCritical(lcQueue).noquote() << QStringLiteral("Rollback of %1 restored but did not verify: %2")
                                                 .arg(name, result.verification->summary());
    };
    auto tell = [this, app, bundleID, name, withSettings, withData](const Restored &result) {
        QPointer<RollbackCenter> self(this);
        QuillmossModel::AsyncAction undo;
        // Without a kept forward copy there is nothing to go back to, so the notice then gets an
        // empty action. The action holds a QPointer because the notice may still be showing after
        // the centre is gone.
        if (result.replacedKept)
            undo = [self, bundleID] { return undoFromNotice(self, bundleID); };
        m_model.showCompletionNotice(rollbackNotice(name, result, withSettings, withData), {app}, undo);
    };
    // held = true puts the app among the model's rollbackHeldIDs, which makes canRollBack answer
    // no for it until an undo takes it off again.
    VersionRestore::Run run{
        .failureText = rollbackFailedText(name),
        .source = QStringLiteral("Rollback"),
        .outcome = HistoryEntry::Outcome{HistoryEntry::Outcome::RolledBack{}},
        .held = true,
        .replace = std::move(replace),
        .report = std::move(report),
        .tell = std::move(tell),
    };
    return m_versionRestore.run(std::move(record), name, std::move(run));
}

// Returns nothing only when the app itself could not be restored. Once the app is in place,
// trouble with its data merely sets dataFailed, so the change is still recorded and reported.
QCoro::Task<std::optional<RollbackCenter::Restored>>
RollbackCenter::performRollback(QUrl app, QString bundleID, bool withSettings, bool withData,
                                std::optional<QString> previousTeam)
{
    const QString appPath = app.toLocalFile();
    // Kept as an update keeps the version it replaces, so that the rollback can be undone; the
    // keep-previous setting is the updates' choice, not this one's.
    const std::optional<QString> staged =
        co_await m_store.previousVersions.archivePreviousVersion(appPath, bundleID, 0);
    m_store.space.takeBackupSkip(bundleID);
    // Looked up before the app is replaced, against the archive about to be restored.
    const std::optional<QString> archive = m_store.archives.rollbackArchive(bundleID);
    const std::optional<QString> settings =
        withSettings ? m_store.archives.rollbackSettingsFolder(bundleID) : std::nullopt;
    const std::optional<DataBackup::Summary> data =
        withData ? m_store.archives.rollbackDataSummary(bundleID) : std::nullopt;

    // On failure the copy staged above is thrown away, since no version was replaced that it could
    // bring back.
    const Result<void, RestoreError> restored = co_await m_store.archives.rollBackToArchive(bundleID, appPath);
    if (!restored) {
        qCWarning(lcRollback).noquote() << "The rollback of" << bundleID << "failed:" << restored.error().message();
        co_await VersionRestore::discardStaged(staged);
        co_return std::nullopt;
    }
    Restored result;
    if (settings)
        co_await m_versionRestore.importSettings(bundleID, *settings);
    // Data asked for that is no longer there to read was not put back, and the notice says so.
    if (withData && !data)
        result.dataFailed = true;
    if (data) {
        // The data being replaced is set aside next to the staged copy under ".data", the same
        // suffix performUndoRollback looks for beside the forward copy. With no staged copy there
        // is nothing to attach it to, so no folder is given.
        const std::optional<QString> asides =
            staged ? std::optional(companionStem(*staged) + QStringLiteral(".data")) : std::nullopt;
        const std::optional<DataRestorer::RestoreResult> put =
            co_await m_versionRestore.restoreKeptData(data->url, bundleID, app, asides, false);
        // An empty answer, meaning no complete manifest was found, counts as a failure here
        // because the user asked for the data. The undo treats the same answer as nothing to do.
        if (!put || !*put) {
            result.dataFailed = true;
        } else {
            result.leftInPlace = put->value();
            if (asides) {
                QStringList places;
                const QList<DataBackup::Location> locations =
                    data->manifest ? data->manifest->locations : QList<DataBackup::Location>();
                for (const DataBackup::Location &location : locations)
                    places.append(location.path);
                const Clock *clock = &m_clock;
                // labelOf(*staged) is sound because asides is set only when staged is. The closure
                // takes copies, plus a pointer to the clock, since it runs off the main thread.
                auto seal = [bundleID, label = labelOf(*staged), folder = *asides, places, clock] {
                    DataBackup::sealAsideFolder(bundleID, label, folder, places, *clock);
                };
                co_await runOffMain(std::move(seal));
            }
        }
    }
    // Reached once the app is restored, even if its data failed. The used archive goes first, then
    // the staged copy is offered as the forward version; whether that worked decides if the notice
    // has an undo.
    co_await m_store.archives.discardRollbackArchive(bundleID);
    result.replacedKept = co_await m_store.archives.keepForwardVersion(staged, bundleID);

    // The label of the restored archive stands in for the version if the app cannot be read back
    // from disk; it is empty when no archive was found beforehand.
    QString label = archive ? labelOf(*archive) : QString();
    co_return co_await m_versionRestore.readBack(std::move(result), app, bundleID, previousTeam, std::move(label));
}

} // namespace quillmoss
