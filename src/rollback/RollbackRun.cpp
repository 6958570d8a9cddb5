#include "backups/AppDataBackups.h"
#include "backups/ArchiveLabel.h"
#include "backups/DataAsides.h"
#include "backups/DataProgress.h"
#include "backups/OwnData.h"
#include "backups/PreferencesExport.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "backups/StagedArchive.h"
#include "core/Async.h"
#include "core/Log.h"
#include "core/VersionComparator.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/UpdateSpace.h"
#include "history/HistoryStore.h"
#include "model/ModelUtilities.h"
#include "queue/QueueLog.h"
#include "records/VersionDisplay.h"
#include "rollback/RestoredCopy.h"
#include "rollback/RollbackCenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <variant>

namespace quillmoss {

namespace {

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

QString rollbackNotice(const QString &name, const RollbackCenter::RollbackResult &result, bool withSettings,
                       bool withData)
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

QString labelOf(const QString &archive)
{
    return QFileInfo(archive).completeBaseName();
}

} // namespace

QString RollbackCenter::quitFailureText(const SparkleInstall::QuitError &error, const QString &fallback) const
{
    if (const auto *failure = std::get_if<SparkleInstall::Failure>(&error))
        return failure->errorDescription(m_model.appLocale());
    return fallback;
}

void RollbackCenter::setRollbackParts(RollbackParts parts)
{
    m_rollbackParts.emplace(parts);
}

bool RollbackCenter::canRollBack(const InstalledApp &app) const
{
    return !m_model.rollbackHeldIDs().contains(app.bundleIdentifier)
           && m_store.archives.earlierVersionArchive(app.bundleIdentifier, {app.shortVersion, app.buildVersion});
}

QCoro::Task<std::optional<DataBackup::Summary>> RollbackCenter::loadRollbackDataSummary(QString bundleID) const
{
    co_return m_store.archives.rollbackDataSummary(bundleID);
}

bool RollbackCenter::mayRollBack(const QString &bundleID) const
{
    if (!m_rollbackParts || m_model.rollbackJob() || m_model.isBusy() || m_model.dataBusyIDs().contains(bundleID)
        || m_model.restoringData())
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
    m_model.setRollbackJob(RollbackJob{id, name});
    m_model.setLastError(std::nullopt);
    m_rollbackWork = TaskHandle::start([this, record, name, withSettings, withData](CancelToken) {
        return rollbackTask(record.app.path, record.id(), name, record, withSettings, withData);
    });
}

QCoro::Task<std::optional<RollbackCenter::QuitApp>> RollbackCenter::quitForRestore(QUrl app, QString name,
                                                                                   QString failureText)
{
    QPointer<RollbackCenter> self(this);
    QuitApp facts;
    facts.wasRunning = SparkleInstall::isAppRunning(app, m_runningApps);
    facts.previousTeam = co_await RestoredCopy::teamIdentifier(app);
    if (!self)
        co_return std::nullopt;
    // Named, not made inside the awaited call: a temporary there does not live as long as
    // the suspended call with the compilers we build with.
    const SparkleInstall::AppProcesses processes{m_runningApps, m_rollbackParts->windows, m_clock};
    std::optional<QString> shownName = name;
    const Result<void, SparkleInstall::QuitError> quit = co_await SparkleInstall::quitApp(processes, app, shownName);
    if (!self)
        co_return std::nullopt;
    if (!quit) {
        const QString why = quitFailureText(quit.error(), failureText);
        qCWarning(lcRollback).noquote() << "Nothing restored for" << name << ": the app was not quit:" << why;
        m_model.setRollbackJob(std::nullopt);
        m_model.setLastError(why);
        co_return std::nullopt;
    }
    co_return facts;
}

QCoro::Task<void> RollbackCenter::rollbackTask(QUrl app, QString bundleID, QString name, AppRecord record,
                                               bool withSettings, bool withData)
{
    QPointer<RollbackCenter> self(this);
    qCInfo(lcRollback).noquote() << "Rolling back" << name << "(" + bundleID + ")"
                                 << (withSettings ? "with" : "without") << "its settings and"
                                 << (withData ? "with" : "without") << "its data";
    const QString failure = rollbackFailedText(name);
    const std::optional<QuitApp> quit = co_await quitForRestore(app, name, failure);
    if (!self || !quit)
        co_return;
    const bool wasRunning = quit->wasRunning;
    const std::optional<QString> previousTeam = quit->previousTeam;

    const std::optional<RollbackResult> result =
        co_await performRollback(app, bundleID, withSettings, withData, previousTeam);
    if (!self)
        co_return;
    if (!result) {
        abandonRestore(app, wasRunning, rollbackFailedText(name));
        co_return;
    }
    qCInfo(lcRollback).noquote() << "Rolled back" << name << "to" << result->version;
    if (result->dataFailed)
        qCWarning(lcRollback).noquote() << "The rollback of" << name << "could not put its data back";

    if (result->verification && !RestoredCopy::passes(*result->verification))
        qCCritical(lcQueue).noquote() << QStringLiteral("Rollback of %1 restored but did not verify: %2")
                                             .arg(name, result->verification->summary());
    recordRestore(bundleID, name, displayVersion(record.app.shortVersion, record.app.buildVersion), *result, app,
                  QStringLiteral("Rollback"), HistoryEntry::Outcome{HistoryEntry::Outcome::RolledBack{}});
    setHeld(bundleID, true);
    if (wasRunning)
        SparkleInstall::relaunchApp(app, m_runningApps);
    co_await m_model.scan(true, false, false);
    if (!self)
        co_return;
    m_model.setRollbackJob(std::nullopt);
    // The change stands and is recorded, but what is on disk now could not be told.
    if (!result->verification) {
        m_model.setLastError(rollbackFailedText(name));
        co_return;
    }
    QuillmossModel::AsyncAction undo;
    if (result->replacedKept)
        undo = [self, bundleID] { return undoFromNotice(self, bundleID); };
    m_model.showCompletionNotice(rollbackNotice(name, *result, withSettings, withData), {app}, undo);
}

QCoro::Task<std::optional<RollbackCenter::RollbackResult>>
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

    const Result<void, RestoreError> restored = co_await m_store.archives.rollBackToArchive(bundleID, appPath);
    if (!restored) {
        qCWarning(lcRollback).noquote() << "The rollback of" << bundleID << "failed:" << restored.error().message();
        auto discard = [staged] { removeContainingFolder(staged); };
        co_await runOffMain(std::move(discard));
        co_return std::nullopt;
    }
    RollbackResult result;
    if (settings) {
        QString tool = m_rollbackParts->paths.toolPath(Tool::Defaults);
        co_await importPreferences(bundleID, *settings, std::move(tool));
    }
    // Data asked for that is no longer there to read was not put back, and the notice says so.
    if (withData && !data)
        result.dataFailed = true;
    if (data) {
        const std::optional<QString> asides =
            staged ? std::optional(companionStem(*staged) + QStringLiteral(".data")) : std::nullopt;
        const std::optional<DataRestorer::RestoreResult> put =
            co_await restoreKeptData(data->url, bundleID, app, asides, false);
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
                auto seal = [bundleID, label = labelOf(*staged), folder = *asides, places, clock] {
                    DataBackup::sealAsideFolder(bundleID, label, folder, places, *clock);
                };
                co_await runOffMain(std::move(seal));
            }
        }
    }
    co_await m_store.archives.discardRollbackArchive(bundleID);
    result.replacedKept = co_await m_store.archives.keepForwardVersion(staged, bundleID);

    const std::optional<RestoredCopy::Checked> checked = co_await RestoredCopy::check(
        app, bundleID, previousTeam, m_rollbackParts->scanner, m_model.followBetaChannels(), m_rollbackParts->paths);
    if (checked) {
        result.version = displayVersion(checked->app.shortVersion, checked->app.buildVersion);
        result.verification = checked->verification;
    } else {
        result.version = archive ? labelOf(*archive) : QString();
    }
    co_return result;
}

QCoro::Task<std::optional<DataRestorer::RestoreResult>>
RollbackCenter::restoreKeptData(QString folder, QString bundleID, QUrl app, std::optional<QString> asides, bool moving)
{
    const std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(folder);
    // Data without a complete manifest is no data to put back: skipped, not failed.
    if (!manifest)
        co_return std::nullopt;
    const std::optional<QString> problem =
        DataBackup::notOwnDataReason(*manifest, folder, m_store.data.dataOwner(bundleID, app.toLocalFile()));
    if (problem) {
        qCWarning(lcRollback).noquote() << "not putting back" << folder << ":" << *problem;
        co_return DataRestorer::RestoreResult(
            fail(DataBackup::RestoreFailure(DataBackup::RestoreError::unexpectedPath)));
    }
    DataBackup::RestoreRequest request;
    request.pairs = DataBackup::restorePairs(*manifest, folder);
    request.moving = moving;
    request.asides = std::move(asides);
    request.bundleID = bundleID;
    if (!moving) {
        DataProgress *progress = &DataProgress::shared();
        progress->begin(bundleID, DataProgress::Kind::restoring);
        request.progress = [progress, bundleID](qint64 done, qint64 total) { progress->report(bundleID, done, total); };
    }
    DataRestorer::RestoreResult restored = co_await m_restorer.runRestore(std::move(request));
    if (!moving)
        DataProgress::shared().clear(bundleID);
    co_return restored;
}

void RollbackCenter::recordRestore(const QString &bundleID, const QString &name, const QString &from,
                                   const Restored &restored, const QUrl &app, const QString &source,
                                   const HistoryEntry::Outcome &outcome)
{
    QList<QUrl> left;
    for (const QString &path : restored.leftInPlace)
        left.append(QUrl::fromLocalFile(path));
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = Timestamp::fromDateTime(m_clock.now());
    entry.kind = HistoryEntry::Kind::app;
    entry.itemID = bundleID;
    entry.name = name;
    entry.from = from;
    entry.to = restored.version;
    entry.source = source;
    entry.trigger = HistoryEntry::Trigger::you;
    entry.outcome = outcome;
    entry.appPath = app;
    entry.verification = restored.verification;
    entry.note = restored.dataFailed
                     ? std::optional(translated("Its data couldn’t be put back, so it was left as it was."))
                     : leftInPlaceNote(left);
    m_rollbackParts->history.record(entry);
}

void RollbackCenter::abandonRestore(const QUrl &app, bool wasRunning, const QString &error)
{
    if (wasRunning)
        SparkleInstall::relaunchApp(app, m_runningApps);
    m_model.setRollbackJob(std::nullopt);
    m_model.setLastError(error);
}

void RollbackCenter::setHeld(const QString &bundleID, bool held)
{
    IdSet ids = m_model.rollbackHeldIDs();
    if (held)
        ids.insert(bundleID);
    else
        ids.remove(bundleID);
    m_model.setRollbackHeldIDs(ids);
}

} // namespace quillmoss
