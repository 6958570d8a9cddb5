#pragma once

#include "core/CancelToken.h"
#include "core/TaskHandle.h"
#include "history/HistoryEntry.h"
#include "installer/AskpassSession.h"
#include "installer/InstallOptions.h"
#include "queue/CommittedInstalls.h"
#include "queue/InstallWait.h"
#include "queue/JobResult.h"
#include "records/AppRecord.h"
#include "records/InstalledApp.h"
#include "records/SettingsEnums.h"
#include "records/StoreTool.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quillmoss {

class AskpassSession;
class Clock;
class DownloadLedger;
class InstallConditions;
class InstallRouter;
class JobOutcome;
class JobResultApply;
class JobWave;
class NotificationHandler;
class QuillmossModel;
class RunningApps;
class UrlOpener;
class UserDefaults;
class WindowList;
namespace AppScanner {
class Scanner;
}

// The update queue: works the model's jobs off through the install router, one job's install,
// wait and checks at a time per slot, and writes what happens through the model's setters.
// Made by src/app with the model; everything it is given outlives it. Main thread.
class UpdateQueue : public QObject
{
    Q_OBJECT
public:
    // What the install run decides and applies its jobs' results with.
    struct RunParts {
        // Read at the start of every wave, so a change of "concurrentUpdates" applies to the next.
        const UserDefaults &defaults;
        // The Mac's installed memory in bytes, which sets the automatic number of jobs at once.
        std::uint64_t physicalMemory;
        JobOutcome &outcome;
        JobResultApply &apply;
        // Where a direct install leaves what it fetched.
        DownloadLedger &ledger;
    };

    UpdateQueue(QuillmossModel &model, InstallRouter &router, const AppScanner::Scanner &scanner, Clock &clock,
                RunParts run, QObject *parent = nullptr);

    QuillmossModel &model() { return m_model; }
    InstallRouter &router() { return m_router; }
    Clock &clock() { return m_clock; }
    // The one set of installs past their point of no return, handed to whoever reads it.
    CommittedInstalls &committedInstalls() { return m_committed; }
    // What each job's install wait runs on.
    InstallWait::Services waitServices();

    // The install run: works the queue off in waves until nothing is left queued, installs are
    // paused or the run is cancelled, then ends `session`. Never throws.
    QCoro::Task<void> drainQueue(std::shared_ptr<AskpassSession> session);
    // How many jobs a wave runs at once, as the settings and the Mac stand now.
    int waveWidth() const;

    // Whether the user may still stop the job of `id`: while it waits, or downloads short of
    // its point of no return.
    bool canCancel(const QString &id) const;
    // Stops the job of `id` when it may be stopped; its row goes at once.
    void cancelUpdate(const QString &id);

    // What the user, the notices and the passes ask of the queue.
    // The user's answer to the question asked when apps to update are open.
    enum class QuitAnswer { now, later, cancel };
    // What the requests reach outside the model. src/app sets it once with the model's own
    // running apps, URL opener and notification handler; until then an open app counts as in
    // front of the user and nothing is opened.
    struct Desktop {
        RunningApps &runningApps;
        const WindowList &windows;
        UrlOpener &urls;
        NotificationHandler &notifications;
    };
    void setDesktop(Desktop desktop);
    // The administrator-password prompt of the user interface; none answers every request as
    // cancelled.
    void setAskpassPrompt(AskpassSession::Prompt prompt);

    // One app, from its row, its detail sheet or the menu bar panel: clears what the app's
    // earlier attempts left, then installs it, or opens what updates it elsewhere.
    void updateApp(const AppRecord &record);
    void updateSelected(const QList<AppRecord> &records);
    // Every pending update this program can install; while installs are paused, only resumes.
    void updateAll();
    // A notification's update action, with the app ids it carried.
    QCoro::Task<void> updateFromNotification(QStringList ids);
    // Queues the apps that can be updated now and asks about those open in front of the user.
    void requestUpdates(const QList<AppRecord> &records);
    void deferUntilQuit(const AppRecord &record);
    void answerQuitQuestion(QuitAnswer answer, bool remember);
    void answerTakeOver(bool accept);
    // The one way jobs enter the queue. No `attended`: attended when the user asked.
    void enqueue(const QList<AppRecord> &records, HistoryEntry::Trigger trigger,
                 std::optional<bool> attended = std::nullopt);
    // Starts the install run with a new password session, unless one runs or installs are paused.
    void startInstalls();
    // Opens the App Store for the store updates only the store can do.
    void openStoreUpdates(const QList<AppRecord> &records);
    void clearLastRunNotices();
    QCoro::Task<SecretPointer> askpassPrompt(QString appName, bool retry, CancelToken cancel);

    // The automatic-update pass, quiet hours and pauses.
    // What the pass reads beside the model. src/app sets it once; until then the pass does
    // nothing. Everything in it outlives the queue.
    struct AutoParts {
        // The first-run mark and the keys of the pause and of the menu switch.
        UserDefaults &defaults;
        const RunningApps &runningApps;
        const InstallConditions &conditions;
        // Whether the privileged helper is installed and the same as the bundled one; asked at
        // most once a pass, and only when an App Store update is among the candidates.
        std::function<bool()> isHelperCurrent;
        // Where the hours of the day and the calendar days are counted.
        QTimeZone zone = QTimeZone::systemTimeZone();
        // The App Store tool ships in the program's bundle.
        bool storeTool = hasStoreTool();
    };
    // Also re-runs the pass on every assignment of the settings it depends on.
    void setAutoParts(AutoParts parts);
    // Chooses the pending updates that install without the user now and queues them by the
    // trigger they will be recorded under; holds back what waits for quiet hours, the network,
    // power or an open app to quit. Never quits an app.
    void autoUpdatePass();
    // In pendingUpdates order: what the autonomy level, a pause and the per-record tests admit.
    QList<AppRecord> autoCandidates() const;
    bool isAutoEligible(const AppRecord &record, bool helperCurrent) const;
    // A step to a new major version never installs by itself; numbers that read as years, or
    // too large to be major versions, are not majors.
    static bool passesMajorVersionRule(const QString &installed, const QString &offered, int year);
    bool quietHoursAllow(const QDateTime &at) const;
    void scheduleQuietWake();
    // The autonomy setter stores the level; what is left is to act on it.
    void saveAutonomy();
    // The menu switch: off remembers the level, on brings it back.
    void setAutoUpdatesEnabled(bool enabled);
    void pauseAutoUpdates(PauseLength length);
    void scheduleAutoResume();
    void resumeAutoUpdates();
    bool isPausedUntilResumed() const;
    // The timers' bodies: they hold the queue weakly and do nothing once it is gone or when
    // `cancel` fired.
    static QCoro::Task<void> wakeForQuietHours(QPointer<UpdateQueue> queue, QDateTime wake, CancelToken cancel);
    static QCoro::Task<void> resumeAfterPause(QPointer<UpdateQueue> queue, QDateTime end, CancelToken cancel);
    const TaskHandle &quietWake() const { return m_quietWake; }
    const TaskHandle &autoResumeTask() const { return m_autoResumeTask; }
    // Why the app's automatic install has not happened yet, for its row; none when it will not
    // happen by itself or nothing holds it.
    std::optional<QString> autoUpdateNote(const AppRecord &record);
    // An app the user asked to update when it quit has quit: queues it unless its update is
    // gone or Setapp's. The user asked, so the autonomy level plays no part.
    void enqueueIfEligible(const QString &id);

Q_SIGNALS:
    // A job's result was applied to the model, in the order the jobs finished.
    void jobResultApplied(const quillmoss::JobResult &result);

private:
    struct WaveState;

    // One wave; answers the number of apps it updated.
    QCoro::Task<int> runJobs();
    void startJobs(JobWave &wave, WaveState &state);
    void pruneRowsWithoutRecord();
    // The job body: updates one app and ends in its one result, whatever happens.
    QCoro::Task<JobResult> runJob(QString id, AppRecord record, CancelToken cancel);
    // The app as it now lies on disk when it already carries the offered version.
    QCoro::Task<std::optional<InstalledApp>> alreadyAtOffer(AppRecord record);
    InstallOptions installOptions(const QString &id, const AppRecord &record);
    void finishInstallRun(const std::shared_ptr<AskpassSession> &session);
    void showInstallRunNotice(int updated);

    QuillmossModel &m_model;
    InstallRouter &m_router;
    const AppScanner::Scanner &m_scanner;
    Clock &m_clock;
    RunParts m_run;
    CommittedInstalls m_committed;

    // The requests' part.
    // Sends an app the user asked to update to wherever its update is done.
    void routeUpdate(const AppRecord &record);
    bool isInFrontOfUser(const AppRecord &record) const;
    void openUrl(const QUrl &url);
    std::optional<Desktop> m_desktop;
    AskpassSession::Prompt m_askpassPrompt;

    // The automatic pass's part.
    // The candidates as if no pause were in force; what the notes read between passes.
    QList<AppRecord> unpausedCandidates() const;
    void rememberCandidates(const QList<AppRecord> &candidates);
    void enqueueDue(const QList<AppRecord> &due);
    QDateTime localNow() const;
    std::optional<AutoParts> m_auto;
    TaskHandle m_quietWake;
    TaskHandle m_autoResumeTask;
    // The ids of the last candidate list, until an input of the list signals.
    QSet<QString> m_candidateIDs;
    bool m_candidatesStale = true;
};

} // namespace quillmoss
