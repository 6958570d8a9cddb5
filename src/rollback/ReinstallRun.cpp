#include "backups/AppDataBackups.h"
#include "backups/BackupApps.h"
#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/DataProgress.h"
#include "backups/StagedArchive.h"
#include "core/Async.h"
#include "core/FileTree.h"
#include "core/VersionComparator.h"
#include "model/ModelUtilities.h"
#include "records/VersionDisplay.h"
#include "rollback/RestoredCopy.h"
#include "rollback/RollbackCenter.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

QString reinstallNotice(const QString &name, const RollbackCenter::Restored &result, bool tookData)
{
    const QString version = VersionComparator::numericVersionPrefix(result.version);
    if (!RestoredCopy::passes(*result.verification))
        return translated("Reinstalled %1 %2, but it didn’t pass Quillmoss’s checks.").arg(name, version);
    if (result.dataFailed)
        return translated("Reinstalled %1 %2, but its data couldn’t be put back.").arg(name, version);
    if (!tookData)
        return translated("Reinstalled %1 %2.").arg(name, version);
    return translated("Reinstalled %1 %2 with its settings and data.").arg(name, version);
}

} // namespace

void RollbackCenter::reinstall(const Backup &backup, const QString &name, bool withData)
{
    const QString id = backup.bundleID;
    if (!m_versionRestore.parts() || m_model.reinstallingIDs().contains(id) || !canRunDataJob(id)
        || m_model.restoringData())
        return;
    IdSet reinstalling = m_model.reinstallingIDs();
    reinstalling.insert(id);
    m_model.setReinstallingIDs(reinstalling);
    m_model.setLastError(std::nullopt);
    std::optional<DataBackup::Snapshot> data = withData ? m_store.data.latestDataBackup(id) : std::nullopt;
    TaskHandle::start(
        [this, backup, name, withData, data](CancelToken) { return reinstallTask(backup, name, withData, data); });
}

QCoro::Task<void> RollbackCenter::reinstallTask(Backup backup, QString name, bool withData,
                                                std::optional<DataBackup::Snapshot> data)
{
    QPointer<RollbackCenter> self(this);
    qCInfo(lcRollback).noquote() << "Reinstalling" << name << "(" + backup.bundleID + ")"
                                 << "from its kept copy" << (data ? "with" : "without") << "its data";
    const bool tookData = data.has_value();
    ReinstallOutcome outcome = co_await performReinstall(backup, withData, std::move(data));
    if (self)
        co_await completeReinstall(std::move(outcome), backup.bundleID, name, tookData);
}

QCoro::Task<RollbackCenter::ReinstallOutcome> RollbackCenter::performReinstall(Backup backup, bool withData,
                                                                               std::optional<DataBackup::Snapshot> data)
{
    const QString id = backup.bundleID;
    const SystemPaths paths = m_versionRestore.parts()->paths;
    QString applications = paths.resolve(QStringLiteral("/Applications"));
    const Result<QString, RestoreError> placed =
        co_await m_store.apps.restoreKeptApp(backup.url, id, std::move(applications));
    if (!placed)
        co_return fail(placed.error());
    const QString path = *placed;
    QUrl bundle = QUrl::fromLocalFile(path);
    std::optional<QString> noPreviousTeam;
    const std::optional<RestoredCopy::Checked> checked =
        co_await RestoredCopy::check(std::move(bundle), id, std::move(noPreviousTeam),
                                     m_versionRestore.parts()->scanner, m_model.followBetaChannels(), paths);
    if (!checked) {
        // What went in is no app this program can show, so it goes again: "Nothing was
        // changed" must hold.
        qCWarning(lcRollback).noquote() << "the reinstalled" << path << "cannot be read as an app; removing it";
        auto remove = [path] { FileTree::removeItem(path); };
        co_await runOffMain(std::move(remove));
        co_return fail(RestoreError::of(RestoreError::Case::fileReadCorruptFile));
    }
    ReinstallResult result;
    result.path = path;
    result.version = displayVersion(checked->app.shortVersion, checked->app.buildVersion);
    result.verification = checked->verification;
    if (withData) {
        QString settings = companionStem(backup.url) + QStringLiteral(".settings");
        co_await m_versionRestore.importSettings(id, std::move(settings));
    }
    const std::optional<QList<DataBackup::RestorePair>> pairs =
        data ? m_store.data.findDataSnapshot(data->url, id, path) : std::nullopt;
    // Data that was there to take but is refused was not put back, and the notice says so.
    if (data && (!pairs || pairs->isEmpty()))
        result.dataFailed = true;
    if (pairs && !pairs->isEmpty()) {
        DataProgress::shared().begin(id, DataProgress::Kind::restoring);
        const DataRestorer::RestoreResult restored = co_await m_restorer.runRestore(*pairs, id);
        DataProgress::shared().clear(id);
        if (restored)
            result.leftInPlace = *restored;
        else
            result.dataFailed = true;
    }
    co_return result;
}

QCoro::Task<void> RollbackCenter::completeReinstall(ReinstallOutcome outcome, QString bundleID, QString name,
                                                    bool tookData)
{
    QPointer<RollbackCenter> self(this);
    IdSet reinstalling = m_model.reinstallingIDs();
    reinstalling.remove(bundleID);
    m_model.setReinstallingIDs(reinstalling);
    if (!outcome) {
        qCWarning(lcRollback).noquote() << "Could not reinstall" << name << ":" << outcome.error().message();
        m_model.setLastError(outcome.error().value == RestoreError::Case::fileWriteFileExists
                                 ? translated("%1 is already in Applications, so nothing was changed.").arg(name)
                                 : translated("Couldn’t reinstall %1. Nothing was changed.").arg(name));
        BackupState::shared().bump();
        co_return;
    }
    const ReinstallResult &result = *outcome;
    qCInfo(lcRollback).noquote() << "Reinstalled" << name << result.version << "at" << result.path;
    if (result.dataFailed)
        qCWarning(lcRollback).noquote() << "The reinstall of" << name << "could not put its data back";
    co_await m_store.apps.markReturnHandled(bundleID);
    if (!self)
        co_return;
    IdSet waiting = m_model.waitingReturnIDs();
    waiting.remove(bundleID);
    m_model.setWaitingReturnIDs(waiting);

    const QUrl app = QUrl::fromLocalFile(result.path);
    m_versionRestore.record(bundleID, name, QString(), result, app, QStringLiteral("Backup"),
                            HistoryEntry::Outcome{HistoryEntry::Outcome::Installed{}});
    co_await m_model.scan(true, false, false);
    if (!self)
        co_return;
    m_model.showCompletionNotice(reinstallNotice(name, result, tookData), {app});
    BackupState::shared().bump();
}

} // namespace quillmoss
