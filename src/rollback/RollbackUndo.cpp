#include "backups/BeforeUpdateOutcomes.h"
#include "backups/PreferencesExport.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/StagedArchive.h"
#include "core/Async.h"
#include "core/Log.h"
#include "core/VersionComparator.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/UpdateSpace.h"
#include "model/ModelUtilities.h"
#include "records/AppScanner.h"
#include "records/VersionDisplay.h"
#include "rollback/RestoredCopy.h"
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

void RollbackCenter::startUndo(const QString &bundleID, bool versionOnDisk)
{
    if (!mayRollBack(bundleID))
        return;
    // Looked up again: the notice's undo may come after a scan replaced the records.
    const QuillmossModel::RecordMap &records = m_model.recordsByID();
    const auto found = records.constFind(bundleID);
    if (found == records.cend())
        return;
    AppRecord record = *found;
    // The scan that lists the version rolled back to may still be waiting behind one that began
    // before the rollback ended; the notice's Undo is offered at once all the same.
    if (versionOnDisk) {
        if (const std::optional<InstalledApp> onDisk =
                m_rollbackParts->scanner.readApp(record.app.path, m_model.followBetaChannels())) {
            record.app.shortVersion = onDisk->shortVersion;
            record.app.buildVersion = onDisk->buildVersion;
        }
    }
    if (!m_model.undoVersion(record))
        return;
    const std::optional<QString> forward = m_store.archives.forwardArchive(bundleID);
    if (!forward)
        return;
    const QString name = m_model.displayName(record.app);
    const bool keepPrevious = m_model.keepPreviousVersion();
    m_model.setRollbackJob(RollbackJob{bundleID, name, true});
    m_model.setLastError(std::nullopt);
    m_rollbackWork = TaskHandle::start([this, record, name, forward = *forward, keepPrevious](CancelToken) {
        return undoRollbackTask(record.app.path, record.id(), name, forward, keepPrevious, record);
    });
}

QCoro::Task<void> RollbackCenter::undoRollbackTask(QUrl app, QString bundleID, QString name, QString forward,
                                                   bool keepPrevious, AppRecord record)
{
    QPointer<RollbackCenter> self(this);
    qCInfo(lcRollback).noquote() << "Undoing the rollback of" << name << "(" + bundleID + ")";
    const QString failure = undoFailedText(name);
    const std::optional<QuitApp> quit = co_await quitForRestore(app, name, failure);
    if (!self || !quit)
        co_return;
    const bool wasRunning = quit->wasRunning;
    const std::optional<QString> previousTeam = quit->previousTeam;

    const std::optional<Restored> result =
        co_await performUndoRollback(keepPrevious, app, bundleID, forward, previousTeam);
    if (!self)
        co_return;
    if (!result) {
        abandonRestore(app, wasRunning, undoFailedText(name));
        co_return;
    }
    qCInfo(lcRollback).noquote() << "Undid the rollback of" << name << ": back on" << result->version;
    if (result->dataFailed)
        qCWarning(lcRollback).noquote() << "The undo of" << name << "could not put its data back";

    recordRestore(bundleID, name, displayVersion(record.app.shortVersion, record.app.buildVersion), *result, app,
                  QStringLiteral("Rollback undone"), HistoryEntry::Outcome{HistoryEntry::Outcome::Updated{}});
    setHeld(bundleID, false);
    if (wasRunning)
        SparkleInstall::relaunchApp(app, m_runningApps);
    co_await m_model.scan(true, false, false);
    if (!self)
        co_return;
    m_model.setRollbackJob(std::nullopt);
    if (!result->verification) {
        m_model.setLastError(undoFailedText(name));
        co_return;
    }
    // Only a restore that failed says so here; items left beside it are named in the history.
    const QString version = VersionComparator::numericVersionPrefix(result->version);
    const QString text = result->dataFailed
                             ? translated("%1 is back on %2, but its data couldn’t be put back.").arg(name, version)
                             : translated("%1 is back on %2.").arg(name, version);
    m_model.showCompletionNotice(text, {app});
}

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
        auto discard = [staged] { removeContainingFolder(staged); };
        co_await runOffMain(std::move(discard));
        co_return std::nullopt;
    }
    Restored result;
    const QString stem = companionStem(forward);
    const QString settings = stem + QStringLiteral(".settings");
    if (QFileInfo::exists(settings + u'/' + QString::fromUtf16(preferencesFileName))) {
        QString tool = m_rollbackParts->paths.toolPath(Tool::Defaults);
        co_await importPreferences(bundleID, settings, std::move(tool));
    }
    QString data = stem + QStringLiteral(".data");
    std::optional<QString> noAsides;
    const std::optional<DataRestorer::RestoreResult> put =
        co_await restoreKeptData(std::move(data), bundleID, app, std::move(noAsides), true);
    if (put && !*put)
        result.dataFailed = true;
    else if (put)
        result.leftInPlace = put->value();
    // A forward copy whose data could not be put back keeps it, and can be undone to again.
    if (!result.dataFailed)
        co_await m_store.archives.discardForwardArchive(bundleID);
    co_await m_store.previousVersions.commitArchivedVersion(staged, bundleID);

    const std::optional<RestoredCopy::Checked> checked = co_await RestoredCopy::check(
        app, bundleID, previousTeam, m_rollbackParts->scanner, m_model.followBetaChannels(), m_rollbackParts->paths);
    if (checked) {
        result.version = displayVersion(checked->app.shortVersion, checked->app.buildVersion);
        result.verification = checked->verification;
    } else {
        result.version = QFileInfo(forward).completeBaseName();
    }
    co_return result;
}

} // namespace quillmoss
