#pragma once

#include "checker/UpdateChecker.h"
#include "core/ObservedProperty.h"
#include "core/SingleFlight.h"
#include "core/TaskHandle.h"
#include "history/HistoryEntry.h"
#include "installer/UpdateFailure.h"
#include "model/ModelServices.h"
#include "model/SheetTab.h"
#include "platform/SettingForms.h"
#include "records/AppRecord.h"
#include "records/CaskMismatches.h"
#include "records/DataBackupSettings.h"
#include "records/FailedReleases.h"
#include "records/HomebrewRequest.h"
#include "records/MacUpdaterImportPlan.h"
#include "records/QueueRows.h"
#include "records/ReportedFailures.h"
#include "records/SameBuildReleases.h"
#include "records/ScanSummary.h"
#include "records/SeparateAppReleases.h"
#include "records/SettingsEnums.h"
#include "records/StoreFallbacks.h"
#include "scan/InstallConditions.h"
#include "scan/Notifier.h"
#include "scan/ScanScheduler.h"

#include <QCollator>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QLoggingCategory>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quillmoss {

class ActivityScheduler;
class AppActivation;
class AskpassSession;
class Clock;
class HistoryStore;
class LoginItem;
class NotificationHandler;
class RunningApps;
class ScanCache;
class UrlOpener;
class UserDefaults;

namespace AppScanner {
class Scanner;
}

// Runs the update check of one scan with the checker the model built.
using ScanCheck = std::function<QCoro::Task<UpdateChecker::FullCheck>(
    UpdateChecker checker, UpdateChecker::Progress progress, bool freshCatalog)>;

// What the model is handed at start; everything must outlive it.
struct ModelEnvironment {
    UserDefaults &defaults;
    Clock &clock;
    HistoryStore &history;
    ActivityScheduler &activities;
    LoginItem &loginItem;
    UrlOpener &urlOpener;
    // lastscan.json, and the scanner that reads a listed bundle again.
    ScanCache &scanCache;
    const AppScanner::Scanner &scanner;
    Notifier &notifier;
    // The shared handler of the user's answers to notifications, and the shared conditions
    // of automatic installs: the model gives each its action at start.
    NotificationHandler &notificationHandler;
    InstallConditions &installConditions;
    // Other apps quitting, and this one becoming active.
    RunningApps &runningApps;
    AppActivation &activation;
    // The checker's fixed parts: its session and services and where the public services are;
    // the model adds the settings (checkerOptions). The session and the services must be set
    // unless `runCheck` is.
    UpdateChecker checker;
    // None: UpdateChecker::checkAll.
    ScanCheck runCheck;
    // The global domain, for the app language's fallback ("AppleLanguages"); none reads as an
    // empty domain.
    const UserDefaults *globalDefaults = nullptr;
};

// A (done, total) count of work in progress.
struct ProgressPair {
    int done = 0;
    int total = 0;
    friend bool operator==(const ProgressPair &, const ProgressPair &) = default;
};

// The one model of the app: the last scan, the queue, the settings and the per-app memories.
// It lives on the main thread and is touched only there. Every observed property is a
// Q_PROPERTY whose NOTIFY signal follows three rules: a value with an equality test signals
// only when it changes; app records, jobs, the summary and the progress pairs signal on every
// assignment; an edit in place signals once.
class QuillmossModel : public QObject
{
    Q_OBJECT
public:
    enum class Phase { firstScan, scanning, ready, allClear };
    Q_ENUM(Phase)
    // The sections of the Apps page, in their order.
    enum class AppStatus { behind, notTracked, upToDate, updatesItself, ignored };
    Q_ENUM(AppStatus)
    // What a queue row shows for an app.
    enum class RowStatus { idle, queued, downloading, installing, updated, failed };
    Q_ENUM(RowStatus)

    struct TerminalRecovery {
        QString appName;
        TerminalCommandFile::HomebrewRequest request;
        friend bool operator==(const TerminalRecovery &, const TerminalRecovery &) = default;
    };

    using AsyncAction = std::function<QCoro::Task<void>()>;
    using Action = std::function<void()>;
    using OptionalText = std::optional<QString>;
    using OptionalDate = std::optional<QDateTime>;
    using OptionalUrl = std::optional<QUrl>;
    using OptionalInt = std::optional<int>;
    using OptionalProgress = std::optional<ProgressPair>;
    using OptionalSummary = std::optional<ScanSummary>;
    using OptionalRecord = std::optional<AppRecord>;
    using OptionalRollbackJob = std::optional<RollbackJob>;
    using OptionalSheetTab = std::optional<SheetTab>;
    using OptionalWait = std::optional<InstallConditions::Wait>;
    using OptionalPlan = std::optional<MacUpdaterImport::Plan>;
    using Records = QList<AppRecord>;
    using RecordMap = QMap<QString, AppRecord>;
    using Jobs = QList<UpdateJob>;
    using UrlList = QList<QUrl>;
    using TaskMap = QMap<QString, TaskHandle>;
    using ActionMap = QMap<QString, Action>;
    using TriggerMap = QMap<QString, HistoryEntry::Trigger>;
    using RecoveryMap = QMap<QString, TerminalRecovery>;
    using AskpassHandle = std::shared_ptr<AskpassSession>;
    using TriggerGroups = QMap<HistoryEntry::Trigger, Records>;

    struct StatusSection {
        AppStatus status;
        Records records;
    };
    using StatusSections = QList<StatusSection>;

    // Answers the views bind to: computed on every read, signalled when an input they read
    // signals.
    Q_PROPERTY(Records pendingUpdates READ pendingUpdates NOTIFY pendingUpdatesChanged)
    Q_PROPERTY(double queueProgress READ queueProgress NOTIFY queueProgressChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(StatusSections statusSections READ statusSections NOTIFY statusSectionsChanged)

    // Scan state.
    QUILLMOSS_COMPARED(Phase, phase, setPhase)
    QUILLMOSS_ALWAYS(Records, records, setRecords)
    QUILLMOSS_ALWAYS(OptionalSummary, summary, setSummary)
    QUILLMOSS_ALWAYS(ProgressPair, scanProgress, setScanProgress)
    QUILLMOSS_COMPARED(OptionalDate, lastScan, setLastScan)
    QUILLMOSS_ALWAYS(RecordMap, recordsByID, setRecordsByID)
    QUILLMOSS_COMPARED(bool, scanning, setScanning)
    QUILLMOSS_COMPARED(bool, scanRequested, setScanRequested)
    QUILLMOSS_COMPARED(bool, scanRequestedFreshCatalog, setScanRequestedFreshCatalog)

    // The update queue and its questions.
    QUILLMOSS_ALWAYS(Jobs, jobs, setJobs)
    QUILLMOSS_COMPARED(IdSet, updatedIDs, setUpdatedIDs)
    QUILLMOSS_COMPARED(TextMap, updatedKeys, setUpdatedKeys)
    QUILLMOSS_COMPARED(OptionalText, lastError, setLastError)
    QUILLMOSS_COMPARED(UrlList, installedPathsInBatch, setInstalledPathsInBatch)
    QUILLMOSS_COMPARED(bool, permissionRecoveryRequested, setPermissionRecoveryRequested)
    QUILLMOSS_COMPARED(bool, installsPaused, setInstallsPaused)
    QUILLMOSS_COMPARED(OptionalDate, autoPausedUntil, setAutoPausedUntil)
    QUILLMOSS_COMPARED(OptionalWait, conditionWait, setConditionWait)
    QUILLMOSS_COMPARED(IdSet, waitingForQuitIDs, setWaitingForQuitIDs)
    QUILLMOSS_COMPARED(IdSet, installOnQuitIDs, setInstallOnQuitIDs)
    QUILLMOSS_COMPARED(IdSet, cancelledByUser, setCancelledByUser)
    QUILLMOSS_ALWAYS(Records, quitQuestion, setQuitQuestion)
    QUILLMOSS_ALWAYS(OptionalRecord, takeOverQuestion, setTakeOverQuestion)
    QUILLMOSS_COMPARED(IdSet, takeOverIDs, setTakeOverIDs)
    QUILLMOSS_COMPARED(IdSet, attendedIDs, setAttendedIDs)
    QUILLMOSS_COMPARED(IdSet, justQuitIDs, setJustQuitIDs)
    QUILLMOSS_COMPARED(TriggerMap, triggers, setTriggers)
    QUILLMOSS_COMPARED(QStringList, unverifiedInBatch, setUnverifiedInBatch)

    // Homebrew runs handed to a terminal.
    QUILLMOSS_COMPARED(OptionalText, lastTerminalCommand, setLastTerminalCommand)
    QUILLMOSS_COMPARED(RecoveryMap, terminalRecoveriesByID, setTerminalRecoveriesByID)
    QUILLMOSS_COMPARED(OptionalInt, terminalLastStatus, setTerminalLastStatus)
    QUILLMOSS_COMPARED(OptionalUrl, terminalLastLogURL, setTerminalLastLogURL)
    QUILLMOSS_COMPARED(int, terminalLastResolvedCount, setTerminalLastResolvedCount)

    // The completion notice.
    QUILLMOSS_COMPARED(OptionalText, completionNotice, setCompletionNotice)
    QUILLMOSS_COMPARED(UrlList, completionIcons, setCompletionIcons)
    QUILLMOSS_ALWAYS(AsyncAction, completionUndo, setCompletionUndo)
    QUILLMOSS_COMPARED(bool, completionNoticeHovered, setCompletionNoticeHovered)

    // Rollback, data backups and the backup store.
    QUILLMOSS_ALWAYS(OptionalRollbackJob, rollbackJob, setRollbackJob)
    QUILLMOSS_COMPARED(IdSet, dataBusyIDs, setDataBusyIDs)
    QUILLMOSS_COMPARED(bool, restoringData, setRestoringData)
    QUILLMOSS_ALWAYS(OptionalProgress, backUpAllProgress, setBackUpAllProgress)
    QUILLMOSS_ALWAYS(OptionalProgress, backupMove, setBackupMove)
    QUILLMOSS_COMPARED(IdSet, waitingReturnIDs, setWaitingReturnIDs)
    QUILLMOSS_COMPARED(IdSet, reinstallingIDs, setReinstallingIDs)

    // Requests to the window.
    QUILLMOSS_COMPARED(OptionalSheetTab, pendingPage, setPendingPage)
    QUILLMOSS_COMPARED(OptionalText, backupsFocusID, setBackupsFocusID)
    QUILLMOSS_ALWAYS(OptionalRecord, reportingRecord, setReportingRecord)
    QUILLMOSS_COMPARED(OptionalText, highlightedUpdateID, setHighlightedUpdateID)
    QUILLMOSS_COMPARED(IdSet, revealedIDs, setRevealedIDs)
    QUILLMOSS_COMPARED(OptionalText, revealScrollID, setRevealScrollID)
    QUILLMOSS_COMPARED(OptionalPlan, macUpdaterOffer, setMacUpdaterOffer)

    // Settings, kept in the user defaults (see QuillmossModelSettings.cpp for keys and effects).
    QUILLMOSS_PERSISTED(bool, askBeforeQuitting, setAskBeforeQuitting)
    QUILLMOSS_PERSISTED(TextMap, quitChoices, setQuitChoices)
    QUILLMOSS_PERSISTED(AutonomyLevel, autonomy, setAutonomy)
    QUILLMOSS_PERSISTED(ScanInterval, scanInterval, setScanInterval)
    QUILLMOSS_PERSISTED(bool, keepPreviousVersion, setKeepPreviousVersion)
    QUILLMOSS_PERSISTED(int, rollbackDays, setRollbackDays)
    QUILLMOSS_PERSISTED(int, rollbackKeep, setRollbackKeep)
    QUILLMOSS_PERSISTED(bool, notifySecurity, setNotifySecurity)
    QUILLMOSS_PERSISTED(bool, updateOnQuit, setUpdateOnQuit)
    QUILLMOSS_PERSISTED(bool, notifyUpdates, setNotifyUpdates)
    QUILLMOSS_PERSISTED(bool, weeklySummary, setWeeklySummary)
    QUILLMOSS_PERSISTED(bool, shareUpdateResults, setShareUpdateResults)
    QUILLMOSS_PERSISTED(bool, resultSharingAsked, setResultSharingAsked)
    QUILLMOSS_PERSISTED(int, summaryWeekday, setSummaryWeekday)
    QUILLMOSS_PERSISTED(bool, carefulAutoInstalls, setCarefulAutoInstalls)
    QUILLMOSS_PERSISTED(bool, quietHoursEnabled, setQuietHoursEnabled)
    QUILLMOSS_PERSISTED(int, quietStartHour, setQuietStartHour)
    QUILLMOSS_PERSISTED(int, quietEndHour, setQuietEndHour)
    QUILLMOSS_PERSISTED(bool, checkHomebrew, setCheckHomebrew)
    QUILLMOSS_PERSISTED(bool, showAppStore, setShowAppStore)
    QUILLMOSS_PERSISTED(bool, launchAtLogin, setLaunchAtLogin)
    QUILLMOSS_PERSISTED(bool, quitOnClose, setQuitOnClose)
    QUILLMOSS_PERSISTED(bool, quitOnCommandQ, setQuitOnCommandQ)
    QUILLMOSS_PERSISTED(bool, showInDock, setShowInDock)
    QUILLMOSS_PERSISTED(bool, followBetaChannels, setFollowBetaChannels)
    QUILLMOSS_PERSISTED(bool, includeBetas, setIncludeBetas)
    QUILLMOSS_PERSISTED(Appearance, appearance, setAppearance)
    QUILLMOSS_PERSISTED(IdSet, ignoredIDs, setIgnoredIDs)
    QUILLMOSS_PERSISTED(IdSet, manualOnlyIDs, setManualOnlyIDs)
    QUILLMOSS_PERSISTED(IdSet, dataBackupIDs, setDataBackupIDs)
    QUILLMOSS_PERSISTED(bool, dataBackupAll, setDataBackupAll)
    QUILLMOSS_PERSISTED(IdSet, dataBackupExcludedIDs, setDataBackupExcludedIDs)
    QUILLMOSS_PERSISTED(DataBackup::Schedule, dataSnapshotSchedule, setDataSnapshotSchedule)
    QUILLMOSS_PERSISTED(DataBackup::Retention, dataRetention, setDataRetention)
    QUILLMOSS_PERSISTED(TextMap, skippedVersions, setSkippedVersions)
    QUILLMOSS_PERSISTED(IdSet, rollbackHeldIDs, setRollbackHeldIDs)

    // Per-app memories, kept in the user defaults as JSON (QuillmossModelMemories.cpp).
    QUILLMOSS_PERSISTED(FailedReleases, failed, setFailed)
    QUILLMOSS_PERSISTED(SeparateAppReleases, separateApps, setSeparateApps)
    QUILLMOSS_PERSISTED(SameBuildReleases, sameBuildReleases, setSameBuildReleases)
    QUILLMOSS_PERSISTED(CaskMismatches, caskMismatches, setCaskMismatches)
    QUILLMOSS_PERSISTED(StoreFallbacks, storeFallbacks, setStoreFallbacks)

public:
    QuillmossModel(ModelEnvironment environment, ModelServices services, QObject *parent = nullptr);
    ~QuillmossModel() override;

    // The one model of the process, set as the last step of its construction; null before.
    static QuillmossModel *current();

    // Plain members: read and written without signals.
    const QLoggingCategory &logger() const;
    IdSet reportedDeferrals;
    ReportedFailures reportedFailures;
    ScanScheduler &scheduler() { return *m_scheduler; }
    // The install run's task while one runs; the queue sets it and clears it when the run ends.
    const TaskHandle &installTask() const { return m_installTask; }
    void setInstallTask(TaskHandle task) { m_installTask = std::move(task); }
    // The scheduled data-snapshot pass while one runs; the rollback side sets it and clears it
    // when the pass ends.
    const TaskHandle &snapshotPass() const { return m_snapshotPass; }
    void setSnapshotPass(TaskHandle task) { m_snapshotPass = std::move(task); }
    // The install run's password session while one runs; the queue sets it and clears it.
    const AskpassHandle &askpassSession() const { return m_askpassSession; }
    void setAskpassSession(AskpassHandle session) { m_askpassSession = std::move(session); }
    // The running jobs' install tasks, and the closures that end their install waits when the
    // user cancels, by app id; the queue fills and empties both.
    TaskMap &jobWork() { return m_jobWork; }
    ActionMap &cancelWaits() { return m_cancelWaits; }
    // The sweep of what killed installs left and the backup store's housekeeping, started with
    // the model.
    const TaskHandle &launchCleanup() const { return m_launchCleanup; }
    // The hooks src/app filled in.
    const ModelServices &services() const { return m_services; }
    // The queue's automatic-update pass, as the end of the first-run flow asks for it.
    void autoUpdatePass() { m_services.autoUpdatePass(); }

    // Edits in place: `change` edits the stored value, then one signal follows, and for a
    // memory its save.
    void editFailed(const std::function<void(FailedReleases &)> &change);
    void editSeparateApps(const std::function<void(SeparateAppReleases &)> &change);
    void editSameBuildReleases(const std::function<void(SameBuildReleases &)> &change);
    void editCaskMismatches(const std::function<void(CaskMismatches &)> &change);
    void editStoreFallbacks(const std::function<void(StoreFallbacks &)> &change);

    void saveFailedReleases();
    void saveSeparateApps();
    void saveSameBuildReleases();
    void saveCaskMismatches();
    void saveReportedFailures();
    void saveStoreFallbacks();
    std::optional<QUrl> failedManualURL(const QString &id) const;
    // Opens the manual download page of a failed update; https pages only.
    QCoro::Task<void> openFailedManualURL(QString id);

    // Pending updates: records with an offered update that is not Setapp's, not updated by
    // the queue already, not ignored and not skipped; in `records` order. Every count, badge,
    // notification and bulk action starts from this list.
    Records pendingUpdates() const;
    // The offered release is the one the user skipped: by release key, or by short version
    // alone for a skip brought over by an import.
    bool isSkipped(const AppRecord &record) const;
    OptionalRecord firstSecurityUpdate() const;
    Records otherPendingUpdates() const;
    AppStatus appStatus(const AppRecord &record) const;
    // The non-empty sections in page order, each sorted by app name.
    StatusSections statusSections() const;
    RowStatus rowStatus(const QString &id) const;
    // The message of the app's newest history entry, when the app has a failure entry and
    // that history entry is a failure.
    OptionalText lastFailureMessage(const QString &id) const;
    std::optional<UpdateJob> activeJob() const;
    int finishedJobCount() const;
    // 0 to 1: finished jobs count whole, the first job in progress counts up to 0.9.
    double queueProgress() const;
    QStringList checkFailedIDs() const;
    Records skippedRecords() const;
    Records manualOnlyRecords() const;
    // The records the automatic pass may update, by display name.
    Records automaticRecords() const;
    // Shows these apps on the Apps page: highlighted, scrolled to the first by display name.
    void reveal(const QStringList &ids);
    bool hasAppStoreOnlyUpdates() const;
    // Some job of the queue is not installed yet.
    bool isBusy() const;
    void cancelAllUpdates();
    bool shouldAskToShareResults() const;
    void applyAppearance();

    // The scan run: checks every app, merges the result, tells the user and lets the automatic
    // passes act. Only one runs at a time; a call while one runs, or during an install run
    // (unless it ends that run), is remembered and run afterwards as one forced scan. An
    // unforced call within a minute of the last scan does nothing. Never fails.
    QCoro::Task<void> scan(bool force, bool freshCatalog, bool fromInstallTask);

    // Applying scan results: the one way a scan result enters the model.
    void applyScanResults(Records records, const ScanSummary &summary);
    // The summary counted again without Setapp's apps, when its count of apps behind differs.
    ScanSummary summaryWithoutSetapp(const Records &records, const ScanSummary &summary) const;
    // Forgets the Homebrew updates handed to a terminal that are no longer pending.
    void settleTerminalRecoveries();
    // Lookups of the fresh records by which the scan prunes its memories.
    bool keepsUpdatedMark(const QString &id) const;
    bool isMarkedUpdated(const QString &id) const;
    OptionalText offeredReleaseKey(const QString &id) const;
    std::pair<OptionalText, std::optional<InstalledApp>> offeredReleaseAndApp(const QString &id,
                                                                              const RecordMap &merged) const;
    // Whether the app's record offers an update, and that update's release key.
    std::pair<bool, OptionalText> pendingReleaseKey(const QString &id) const;
    // Ends a scan, and starts the scan asked for meanwhile unless the install run's final scan
    // ended (the install run starts it then).
    void endScan(bool fromInstallTask);
    void requestFreshScan();
    // Reads again the bundles of apps offering an update (`only` those, when given) that no job
    // holds, and drops each update the installed version has reached.
    void refreshInstalledVersions(const std::optional<IdSet> &only = std::nullopt);
    // Saves the records and summary as they stand as the last scan, written off the main thread
    // with the newest save winning; nothing before the first scan's summary.
    void saveLastScan();
    // The checker a scan runs: the fixed parts with the scan settings.
    UpdateChecker checkerOptions() const;

    // Start-up and the outside events.
    // A cached record as the bundle on disk now stands; nothing when the app is gone.
    OptionalRecord refreshCachedRecord(const AppRecord &cached) const;
    void appDidTerminate(const QString &bundleID);
    // Starts the recovery of an interrupted data restore unless a restore runs, the journal's
    // app still runs, or a recovery runs already.
    void recoverRestoreIfIdle();
    QCoro::Task<void> refreshWaitingReturns(ModelServices::ListedApps apps);
    // The delayed reactions to an app quitting: enqueue its waiting update, read it again, or
    // run the automatic pass for it.
    static QCoro::Task<void> enqueueAfterDelay(QPointer<QuillmossModel> model, QString id);
    static QCoro::Task<void> recheckAfterDelay(QPointer<QuillmossModel> model, QString id);
    static QCoro::Task<void> autoPassAfterDelay(QPointer<QuillmossModel> model, QString id);

    // The user's lists. Every change writes the whole list under its key.
    void toggleManualOnly(bool currentlyManual, const QString &id);
    void mergeManualOnlyAndIgnored(const QStringList &manualOnly, const QStringList &ignored);
    void unignore(const QString &id);
    void addIgnored(const IdSet &ids);
    void removeIgnored(const IdSet &ids);
    // Ignores the ids not ignored yet, with a notice whose undo removes exactly those.
    void ignoreApps(const IdSet &ids);
    void skipVersion(const AppRecord &record);
    void unskipVersion(const QString &id);
    void stopWaitingForReturn(const QString &id);

    // Bringing over the other updater's choices.
    QList<MacUpdaterImport::InstalledApp> macUpdaterApps() const;
    // What an import of `settings` would add: apps not ignored yet, skips not made yet.
    MacUpdaterImport::Plan macUpdaterChanges(const PropertyValue::Dictionary &settings) const;
    void offerMacUpdaterImport();
    void applyMacUpdaterImport(const MacUpdaterImport::Plan &plan);
    // The user said no to the offer: it is not made again.
    void declineMacUpdaterImport();

    // Utilities of the queue, the scan run and the data backups.
    TriggerGroups groupByTrigger(const Records &records) const;
    Records carryOverRecords(const Records &fresh, const RecordMap &previous) const;
    void recordDataHistory(const InstalledApp &app, const HistoryEntry::Outcome &outcome, const OptionalText &note);
    // By display name as the app language orders names, digits by their value; equal names
    // keep their order.
    Records sortedByDisplayName(Records records) const;

    // Failure classification for the result report and the failure memory: fixed ASCII codes.
    static QString failureCategory(const UpdateFailure &failure);
    static OptionalText failureReason(const UpdateFailure &failure, const QString &startedFrom);
    bool isAppManagementFailure(const UpdateFailure &failure) const;
    // Waits up to about 2 s for the network path when the failure only looks like one.
    QCoro::Task<bool> isOfflineFailure(UpdateFailure failure);

    // The App Store and Setapp.
    QCoro::Task<void> openAppStore(AppRecord record);
    void reportSetappDeferral(const AppRecord &record);
    // The version undoing a rollback would return to, when it is newer than the installed one.
    OptionalText undoVersion(const AppRecord &record) const;
    bool hasRollbackSettings(const AppRecord &record) const;

    // The app's UI language, read afresh at every call.
    QLocale appLocale() const;
    QString displayName(const InstalledApp &app) const;

    // The completion notice.
    void showCompletionNotice(const QString &text, const UrlList &icons, AsyncAction undo = {});
    void setNoticeHovered(bool hovering);
    void dismissCompletionNotice();
    void armNoticeDismissal(double seconds);

    // The state of the last check, and the way back to the App Management permission.
    // "Not checked yet", or "Last read " and when the last scan ended, in the app language.
    QString lastCheckText() const;
    // The apps whose last check failed, ignored apps left out.
    int failedCheckCount() const;
    // An install failed for lack of the permission: asks the window to explain it and, once the
    // first-run flow is over, opens its page of System Settings.
    void requestPermissionRecovery();
    // Asks the app shell to bring the main window forward (sheetRequested).
    void showSheet();

signals:
    // Every assignment of a setting, after its key is written: subsystems whose work depends on
    // a setting (the automatic pass, the Dock presence) re-run it even when nothing changed.
    void settingAssigned(const QString &key);
    // The number of kept versions per app went down to `keep`: the backup store trims.
    void keptVersionsLowered(int keep);
    // The user dealt with the return of a removed app: the backup store records it.
    void returnHandled(const QString &id);
    void pendingUpdatesChanged();
    void queueProgressChanged();
    void isBusyChanged();
    void statusSectionsChanged();
    // The main window should come forward; the app shell shows it.
    void sheetRequested();

public:
    // Case-insensitive in the app language; `numeric` orders runs of digits by their value, as
    // file names are ordered ("App 9" before "App 10").
    QCollator appCollator(bool numeric) const;

private:
    friend struct ModelSettingsTable;
    void readEarlySettings();
    void readSettings();
    void loadMemories();
    // Deletes "acknowledgedUpdateVersions", as every start and every fresh scan do.
    void forgetAcknowledgedVersions();
    // After a setting's key is written: logs a write the store refused, then signals.
    void settingWritten(const QString &key, bool stored);
    void connectAnswers();
    // Edits of a list in place: one signal, then the list written under its key.
    void editIgnored(const std::function<void(IdSet &)> &change);
    void editManualOnly(const std::function<void(IdSet &)> &change);
    void editSkippedVersions(const std::function<void(TextMap &)> &change);

    // The scan run's parts.
    bool admitScan(bool force, bool freshCatalog, bool fromInstallTask);
    void deferScan(bool freshCatalog);
    QCoro::Task<UpdateChecker::FullCheck> checkWithProgress(bool freshCatalog);
    void mergeScan(Records fresh, const ScanSummary &checked);
    void pruneMemories();
    // The folders holding the apps the program knows: the scan's roots and each known app's.
    QStringList knownAppFolders() const;
    QCoro::Task<void> postNotifications();
    QList<Notifier::SecurityFix> notified(const Records &records) const;
    void startScan(bool force, bool freshCatalog, bool fromInstallTask);

    // Start-up.
    static QCoro::Task<bool> sleepThen(QPointer<QuillmossModel> model, std::chrono::milliseconds delay);
    void showLastScan();
    void connectOutsideEvents();

    UserDefaults &m_defaults;
    Clock &m_clock;
    HistoryStore &m_history;
    LoginItem &m_loginItem;
    UrlOpener &m_urlOpener;
    const UserDefaults *m_globalDefaults;
    ScanCache &m_scanCache;
    const AppScanner::Scanner &m_scanner;
    Notifier &m_notifier;
    NotificationHandler &m_notificationHandler;
    InstallConditions &m_installConditions;
    RunningApps &m_runningApps;
    AppActivation &m_activation;
    UpdateChecker m_checker;
    ScanCheck m_runCheck;
    ModelServices m_services;
    std::unique_ptr<ScanScheduler> m_scheduler;
    // What pendingUpdates() last worked out; none once what it reads has changed.
    mutable std::optional<Records> m_pendingUpdates;
    // Shared with the running recovery, which may outlive the model.
    std::shared_ptr<SingleFlight<bool>> m_restoreRecovery = std::make_shared<SingleFlight<bool>>();

    // Plumbing: the tasks, callbacks and connections the model holds so that it can end them.
    // Nothing observes them, so they are no properties.
    TaskHandle m_installTask;
    TaskHandle m_launchCleanup;
    TaskMap m_jobWork;
    ActionMap m_cancelWaits;
    AskpassHandle m_askpassSession;
    TaskHandle m_terminalMonitorTask;
    TaskHandle m_completionNoticeTask;
    TaskHandle m_snapshotPass;
    QMetaObject::Connection m_quitObserver;
    QMetaObject::Connection m_activeObserver;
};

template <>
struct EnumCases<QuillmossModel::AppStatus> {
    static constexpr std::array<std::pair<QuillmossModel::AppStatus, const char16_t *>, 5> table{{
        {QuillmossModel::AppStatus::behind, u"behind"},
        {QuillmossModel::AppStatus::notTracked, u"not tracked"},
        {QuillmossModel::AppStatus::upToDate, u"up to date"},
        {QuillmossModel::AppStatus::updatesItself, u"updates itself"},
        {QuillmossModel::AppStatus::ignored, u"ignored"},
    }};
};

} // namespace quillmoss
