/*
 * Carries out the steps a rollback and its undo have in common, with the parts that differ
 * supplied as callbacks in a Run. run quits the app, has it replaced, logs and records the result,
 * updates the hold, relaunches the app if it was open, rescans, and then shows either the notice
 * or an error. The replace callbacks come back here for restoreKeptData, importSettings and
 * readBack. The parts must be set before run is called. The model's rollback job stays set
 * throughout and is cleared on the ways out, unless this object has gone.
 */
#include "rollback/VersionRestore.h"

#include "backups/AppDataBackups.h"
#include "backups/BackupsLog.h"
#include "backups/DataManifest.h"
#include "backups/DataProgress.h"
#include "backups/DataRestorePairs.h"
#include "backups/OwnData.h"
#include "backups/PreferencesExport.h"
#include "backups/StagedArchive.h"
#include "core/Async.h"
#include "history/HistoryStore.h"
#include "model/ModelUtilities.h"
#include "model/QuillmossModel.h"
#include "records/VersionDisplay.h"
#include "rollback/RestoredCopy.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace quillmoss {

VersionRestore::VersionRestore(QuillmossModel &model, Services services, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_runningApps(services.runningApps)
    , m_clock(services.clock)
    , m_restorer(services.restorer)
    , m_data(services.data)
{}

// emplace builds the value anew, so a later call would replace the earlier parts.
void VersionRestore::setParts(Parts parts)
{
    m_parts.emplace(parts);
}

// After an awaited step the object may have been destroyed, so self is tested before members are
// touched again. When quitApp returns nothing it has already cleared the job and set the error,
// which is why this just stops.
QCoro::Task<void> VersionRestore::run(AppRecord installed, QString name, Run run)
{
    QPointer<VersionRestore> self(this);
    const QUrl app = installed.app.path;
    const QString bundleID = installed.id();
    const std::optional<QuitApp> quit = co_await quitApp(app, name, run.failureText);
    if (!self || !quit)
        co_return;
    const bool wasRunning = quit->wasRunning;

    const std::optional<Restored> result = co_await run.replace(quit->previousTeam);
    if (!self)
        co_return;
    // An empty result means the app on disk was not replaced, so nothing goes into the history and
    // the hold stays as it was.
    if (!result) {
        abandon(app, wasRunning, run.failureText);
        co_return;
    }
    run.report(*result);
    const QString from = displayVersion(installed.app.shortVersion, installed.app.buildVersion);
    // Recorded before the scan and before the verification is looked at, so a version that could
    // not be read back still has its history entry, under its archive's label.
    record(bundleID, name, from, *result, app, run.source, run.outcome);
    setHeld(bundleID, run.held);
    if (wasRunning)
        SparkleInstall::relaunchApp(app, m_runningApps);
    co_await m_model.scan(true, false, false);
    if (!self)
        co_return;
    // Freed only after the scan, so mayRollBack refuses another rollback or undo while the records
    // still show the old version.
    m_model.setRollbackJob(std::nullopt);
    // The change stands and is recorded, but what is on disk now could not be told.
    if (!result->verification) {
        m_model.setLastError(run.failureText);
        co_return;
    }
    run.tell(*result);
}

// Both facts are gathered before quitting: afterwards the app no longer runs, and once it is
// replaced the old copy's team can no longer be read. An empty return means either that this
// object is gone or that the app was not quit.
QCoro::Task<std::optional<VersionRestore::QuitApp>> VersionRestore::quitApp(QUrl app, QString name, QString failureText)
{
    QPointer<VersionRestore> self(this);
    QuitApp facts;
    facts.wasRunning = SparkleInstall::isAppRunning(app, m_runningApps);
    facts.previousTeam = co_await RestoredCopy::teamIdentifier(app);
    if (!self)
        co_return std::nullopt;
    // Named, not made inside the awaited call: a temporary there does not live as long as
    // the suspended call with the compilers we build with.
    const SparkleInstall::AppProcesses processes{m_runningApps, m_parts->windows, m_clock};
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

// Only the Failure alternative brings a text of its own; other quit errors get the caller's
// general failure text.
QString VersionRestore::quitFailureText(const SparkleInstall::QuitError &error, const QString &fallback) const
{
    if (const auto *failure = std::get_if<SparkleInstall::Failure>(&error))
        return failure->errorDescription(m_model.appLocale());
    return fallback;
}

// Empty means there was no data to restore, an error means it was refused or failed, and a value
// lists what was left in place. Callers decide what empty means: a rollback counts it as a
// failure, an undo does not.
QCoro::Task<std::optional<DataRestorer::RestoreResult>>
VersionRestore::restoreKeptData(QString folder, QString bundleID, QUrl app, std::optional<QString> asides, bool moving)
{
    const std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(folder);
    // Data without a complete manifest is no data to put back: skipped, not failed.
    if (!manifest)
        co_return std::nullopt;
    // The locations named in the manifest are checked against the app's data owner before any
    // restore request is made, so a mismatch ends here with the present data untouched.
    const std::optional<QString> problem =
        DataBackup::notOwnDataReason(*manifest, folder, m_data.dataOwner(bundleID, app.toLocalFile()));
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
    // Progress is shown only for copies. begin here is matched by clear below, which runs whether
    // the restore succeeded or failed, so the app is not left showing a restore.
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

QCoro::Task<void> VersionRestore::importSettings(QString bundleID, QString folder)
{
    QString tool = m_parts->paths.toolPath(Tool::Defaults);
    co_await importPreferences(std::move(bundleID), std::move(folder), std::move(tool));
}

// Reads the version and verification from the app on disk, not from what the archive promised. If
// that fails, the label serves as the version and the verification stays empty, which run takes as
// its cue to show the failure text instead of the notice.
QCoro::Task<VersionRestore::Restored> VersionRestore::readBack(Restored result, QUrl app, QString bundleID,
                                                               std::optional<QString> previousTeam, QString label)
{
    const std::optional<RestoredCopy::Checked> checked =
        co_await RestoredCopy::check(std::move(app), std::move(bundleID), std::move(previousTeam), m_parts->scanner,
                                     m_model.followBetaChannels(), m_parts->paths);
    if (checked) {
        result.version = displayVersion(checked->app.shortVersion, checked->app.buildVersion);
        result.verification = checked->verification;
    } else {
        result.version = label;
    }
    co_return result;
}

// Removes the folder holding the staged copy, companions included, off the main thread.
QCoro::Task<void> VersionRestore::discardStaged(std::optional<QString> staged)
{
    auto discard = [staged] { removeContainingFolder(staged); };
    co_await runOffMain(std::move(discard));
}

// The note has room for one message, and failed data comes before items left in place. For
// example, with dataFailed true the left-in-place list is not mentioned at all.
void VersionRestore::record(const QString &bundleID, const QString &name, const QString &from, const Restored &restored,
                            const QUrl &app, const QString &source, const HistoryEntry::Outcome &outcome)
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
    entry.note = restored.dataFailed ? std::optional(QCoreApplication::translate(
                     "Quillmoss", "Its data couldn’t be put back, so it was left as it was."))
                                     : leftInPlaceNote(left);
    m_parts->history.record(entry);
}

// For a replacement that failed after the app was quit: the app is reopened only if it was running
// before, and the slot is freed so that another try can start.
void VersionRestore::abandon(const QUrl &app, bool wasRunning, const QString &error)
{
    if (wasRunning)
        SparkleInstall::relaunchApp(app, m_runningApps);
    m_model.setRollbackJob(std::nullopt);
    m_model.setLastError(error);
}

// Changes a copy of the set and hands the whole set back to the model. Holding an app already
// held, or releasing one that is not, leaves the set the same.
void VersionRestore::setHeld(const QString &bundleID, bool held)
{
    IdSet ids = m_model.rollbackHeldIDs();
    if (held)
        ids.insert(bundleID);
    else
        ids.remove(bundleID);
    m_model.setRollbackHeldIDs(ids);
}

} // namespace quillmoss
