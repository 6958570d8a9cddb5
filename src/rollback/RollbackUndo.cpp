/*
 * Undoes a rollback by putting the forward copy, the newer version the rollback replaced, back
 * over the installed app with its settings and data. Both public entries meet in startUndo, which
 * checks that an undo applies, claims the rollback slot and starts undoRollbackTask; that task
 * runs performUndoRollback through the same VersionRestore::run as a rollback, but releases the
 * hold instead of setting it. The version being left is archived first only if the keep-previous
 * setting is on. The forward copy is discarded unless its data failed to go back.
 */
#include "backups/BackupsLog.h"
#include "backups/BeforeUpdateOutcomes.h"
#include "backups/PreferencesExport.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/StagedArchive.h"
#include "core/VersionComparator.h"
#include "download/UpdateSpace.h"
#include "records/AppScanner.h"
#include "rollback/RollbackCenter.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

QString undoFailedText(const QString &name)
{
    return translated("Couldn’t undo the rollback of %1.").arg(name);
}

} // namespace

void RollbackCenter::undoRollback(const QString &bundleID)
{
    startUndo(bundleID, false);
}

void RollbackCenter::undoRollbackFromNotice(const QString &bundleID)
{
    startUndo(bundleID, true);
}

// With versionOnDisk false the last scan's version is trusted; with true the app's bundle is read
// afresh. Any check that fails returns without a message, before the slot is claimed or the last
// error is cleared.
void RollbackCenter::startUndo(const QString &bundleID, bool versionOnDisk)
{
    if (!mayRollBack(bundleID))
        return;
    // Looked up again: the notice's undo may come after a scan replaced the records.
    const QuillmossModel::RecordMap &records = m_model.recordsByID();
    const auto found = records.constFind(bundleID);
    if (found == records.cend())
        return;
    // A copy, so correcting the versions below leaves the model's own record alone. If the app
    // cannot be read from disk, the scanned versions stay in use.
    AppRecord record = *found;
    // The scan that lists the version rolled back to may still be waiting behind one that began
    // before the rollback ended; the notice's Undo is offered at once all the same.
    if (versionOnDisk) {
        if (const std::optional<InstalledApp> onDisk =
                m_versionRestore.parts()->scanner.readApp(record.app.path, m_model.followBetaChannels())) {
            record.app.shortVersion = onDisk->shortVersion;
            record.app.buildVersion = onDisk->buildVersion;
        }
    }
    // Weighs the record as corrected above. Say a rollback went from 3.0 to 2.9 and the scan still
    // lists 3.0: the corrected record says 2.9, so the question is put for the version really
    // installed.
    if (!m_model.undoVersion(record))
        return;
    const std::optional<QString> forward = m_store.archives.forwardArchive(bundleID);
    if (!forward)
        return;
    const QString name = m_model.displayName(record.app);
    // Read once and carried along with the task, so changing the setting midway does not affect an
    // undo already started.
    const bool keepPrevious = m_model.keepPreviousVersion();
    m_model.setRollbackJob(RollbackJob{bundleID, name, true});
    m_model.setLastError(std::nullopt);
    m_rollbackWork = TaskHandle::start([this, record, name, forward = *forward, keepPrevious](CancelToken) {
        return undoRollbackTask(record, name, forward, keepPrevious);
    });
}

QCoro::Task<void> RollbackCenter::undoRollbackTask(AppRecord record, QString name, QString forward, bool keepPrevious)
{
    const QUrl app = record.app.path;
    const QString bundleID = record.id();
    qCInfo(lcRollback).noquote() << "Undoing the rollback of" << name << "(" + bundleID + ")";
    auto replace = [this, keepPrevious, app, bundleID, forward](std::optional<QString> previousTeam) {
        return performUndoRollback(keepPrevious, app, bundleID, forward, std::move(previousTeam));
    };
    auto report = [name](const Restored &result) {
        qCInfo(lcRollback).noquote() << "Undid the rollback of" << name << ": back on" << result.version;
        if (result.dataFailed)
            qCWarning(lcRollback).noquote() << "The undo of" << name << "could not put its data back";
    };
    // Only a restore that failed says so here; items left beside it are named in the history.
    auto tell = [this, app, name](const Restored &result) {
        const QString version = VersionComparator::numericVersionPrefix(result.version);
        const QString text = result.dataFailed
                                 ? translated("%1 is back on %2, but its data couldn’t be put back.").arg(name, version)
                                 : translated("%1 is back on %2.").arg(name, version);
        m_model.showCompletionNotice(text, {app});
    };
    // held = false takes the app off rollbackHeldIDs, and the outcome is recorded as Updated,
    // since the app moves to the newer version.
    VersionRestore::Run run{
        .failureText = undoFailedText(name),
        .source = QStringLiteral("Rollback undone"),
        .outcome = HistoryEntry::Outcome{HistoryEntry::Outcome::Updated{}},
        .held = false,
        .replace = std::move(replace),
        .report = std::move(report),
        .tell = std::move(tell),
    };
    return m_versionRestore.run(std::move(record), name, std::move(run));
}

// Follows performRollback in returning nothing only if the app was not restored. The order
// matters: archive and snapshot the current version, restore the app, then its settings and data,
// and only then settle which copies stay.
QCoro::Task<std::optional<RollbackCenter::Restored>>
RollbackCenter::performUndoRollback(bool keepPrevious, QUrl app, QString bundleID, QString forward,
                                    std::optional<QString> previousTeam)
{
    const QString appPath = app.toLocalFile();
    // The rolled-back version becomes an ordinary kept version again, as before an update.
    std::optional<QString> staged;
    if (keepPrevious)
        staged = co_await m_store.previousVersions.archivePreviousVersion(appPath, bundleID, 0);
    m_store.space.takeBackupSkip(bundleID);
    // The snapshot belongs to the staged version, so without one none is taken. It has to come
    // before the restore, while the data is still that of the version being left.
    if (staged) {
        co_await m_store.previousVersions.snapshotDataBeforeUpdate(staged, appPath, bundleID);
        // Not an update's to report.
        DataBackup::takeBeforeUpdateOutcome(bundleID);
    }

    std::optional<QString> expected = bundleID;
    const Result<void, RestoreError> restored =
        co_await m_store.archives.restoreAppFromArchive(forward, appPath, std::move(expected));
    if (!restored) {
        qCWarning(lcRollback).noquote() << "The undo of the rollback of" << bundleID
                                        << "failed:" << restored.error().message();
        // The app was not replaced, so the staged copy would only duplicate the installed version;
        // the forward copy is left where it is.
        co_await VersionRestore::discardStaged(staged);
        co_return std::nullopt;
    }
    Restored result;
    const QString stem = companionStem(forward);
    const QString settings = stem + QStringLiteral(".settings");
    // Tests for the preferences file rather than the folder, so a settings folder without it is
    // skipped.
    if (QFileInfo::exists(settings + u'/' + QString::fromUtf16(preferencesFileName)))
        co_await m_versionRestore.importSettings(bundleID, settings);
    QString data = stem + QStringLiteral(".data");
    std::optional<QString> noAsides;
    // No folder for asides is passed, and the last argument asks for the data to be moved rather
    // than copied.
    const std::optional<DataRestorer::RestoreResult> put =
        co_await m_versionRestore.restoreKeptData(std::move(data), bundleID, app, std::move(noAsides), true);
    // Three answers are told apart: empty means the forward copy came without complete data and is
    // no failure, an error sets dataFailed, and success may still list items left in place.
    if (put && !*put)
        result.dataFailed = true;
    else if (put)
        result.leftInPlace = put->value();
    // A forward copy whose data could not be put back keeps it, and can be undone to again.
    if (!result.dataFailed)
        co_await m_store.archives.discardForwardArchive(bundleID);
    // The staged copy becomes a regular kept version only now that the restore has succeeded. With
    // keepPrevious off, staged is empty here.
    co_await m_store.previousVersions.commitArchivedVersion(staged, bundleID);

    QString label = QFileInfo(forward).completeBaseName();
    co_return co_await m_versionRestore.readBack(std::move(result), app, bundleID, previousTeam, std::move(label));
}

} // namespace quillmoss
