#pragma once

#include "core/ObservedProperty.h"
#include "core/TaskHandle.h"
#include "history/HistoryEntry.h"
#include "platform/SystemPaths.h"
#include "tools/ToolManagerID.h"
#include "tools/ToolShell.h"
#include "tools/ToolTimeouts.h"
#include "tools/ToolUpdate.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmoss {

class Clock;
class HistoryStore;
class UserDefaults;

// The shared state of the command-line tools: which managers the user turned on, what each
// one's last check found, the rows the user ticked, the update queue and its progress, and the
// Homebrew tools that broke. One lives on the main thread for the program's life; the app makes
// it and hands it to the views and the subsystems that use it.
//
// Observed fields follow the model's rule: an assignment signals only when the value differs.
// enable and disable change fields in place and signal every one they touch on every call.
class ToolCenter : public QObject
{
    Q_OBJECT
public:
    // How far one manager's check has come.
    struct StepCount {
        int done = 0;
        int total = 0;
        bool operator==(const StepCount &) const = default;
    };

    struct ManagerState {
        enum class Kind {
            off,       // turned off
            unchecked, // on; not checked since launch or since it was turned on
            checking,
            missing, // its program is not installed
            ready,   // the last check found the rows in `updates`
            failed,  // the last check failed; `failure` says why
        };
        Kind kind = Kind::off;
        QString failure = {};

        static ManagerState failed(QString text) { return {Kind::failed, std::move(text)}; }
        bool operator==(const ManagerState &) const = default;
    };

    struct RowState {
        enum class Kind { idle, queued, updating, updated, failed };
        Kind kind = Kind::idle;
        QString failure = {};

        static RowState failed(QString text) { return {Kind::failed, std::move(text)}; }
        bool operator==(const RowState &) const = default;
    };

    // What a manager's lister answers: the rows it found, or a failure. A failure without a
    // text means the manager's program is not installed; with one, the text (in the user's
    // language) says why the listing failed.
    struct CheckResult {
        std::optional<QList<ToolUpdate>> rows = {};
        std::optional<QString> failure = {};

        static CheckResult found(QList<ToolUpdate> rows) { return {std::move(rows), std::nullopt}; }
        static CheckResult notInstalled() { return {}; }
        static CheckResult failed(QString text) { return {std::nullopt, std::move(text)}; }
        bool operator==(const CheckResult &) const = default;
    };

    using States = QMap<ToolManagerID, ManagerState>;
    using Rows = QList<ToolUpdate>;
    using Updates = QMap<ToolManagerID, Rows>;
    using RowStates = QMap<QString, RowState>;
    using OptionalDate = std::optional<QDateTime>;
    using Selection = QSet<QString>;
    using ManagerSet = QSet<ToolManagerID>;
    using Steps = QMap<ToolManagerID, StepCount>;
    using OptionalProgress = std::optional<double>;

    // The user-defaults key of the enabled managers: their raw values, sorted.
    static constexpr char enabledKey[] = "tools.enabled";
    // What the two listings of installed formulae and casks may print per stream: a Mac with
    // many formulae prints more than a run usually keeps, and a cut listing would lose the
    // tags that keep risky rows unticked.
    static constexpr qsizetype installedListingLimit = 64 * 1024 * 1024;

    // What the update and repair runs take from a center: the shell that starts the programs,
    // where brew is looked for, and how long each run may take; none of its state. Each run
    // keeps its own copy, so it never reaches back into a center that has gone.
    struct RunContext {
        ToolShell *shell = nullptr;
        SystemPaths paths;
        ToolTimeouts timeouts;
    };

    // How long updated rows stay listed after a run ends.
    static constexpr std::chrono::milliseconds updatedRowsShown{2500};

    // Reads the enabled managers from `defaults`; writes nothing and starts no check. All of
    // these must outlive the center; the shell and the clock also outlive its runs.
    ToolCenter(ToolShell &shell, UserDefaults &defaults, Clock &clock, HistoryStore &history, SystemPaths paths,
               ToolTimeouts timeouts = {}, QObject *parent = nullptr);

    // Every manager has an entry from the start.
    QUILLMOSS_COMPARED(States, states, setStates)
    // The rows of each manager's last good check, in the order its lister gave them.
    QUILLMOSS_COMPARED(Updates, updates, setUpdates)
    // By ToolUpdate::id.
    QUILLMOSS_COMPARED(RowStates, rowStates, setRowStates)
    QUILLMOSS_COMPARED(OptionalDate, lastChecked, setLastChecked)
    // Ids of the ticked rows.
    QUILLMOSS_COMPARED(Selection, selection, setSelection)
    // Saved on every assignment, also of the same set.
    QUILLMOSS_PERSISTED(ManagerSet, enabledIDs, setEnabledIDs)
    QUILLMOSS_COMPARED(Rows, queue, setQueue)
    // The running update run or repair; a default handle while neither runs.
    QUILLMOSS_COMPARED(TaskHandle, worker, setWorker)
    QUILLMOSS_COMPARED(QStringList, brokenTools, setBrokenTools)
    QUILLMOSS_COMPARED(bool, isRepairing, setIsRepairing)
    QUILLMOSS_COMPARED(int, runTotal, setRunTotal)
    QUILLMOSS_COMPARED(int, runDone, setRunDone)
    // The progress of the running batch of checks, per manager.
    QUILLMOSS_COMPARED(Steps, checkSteps, setCheckSteps)

    Q_PROPERTY(Rows pendingUpdates READ pendingUpdates NOTIFY pendingUpdatesChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(OptionalProgress checkProgress READ checkProgress NOTIFY checkProgressChanged)

public:
    // The rows shown and counted: those of the enabled managers in the fixed manager order,
    // without the ones already updated.
    Rows pendingUpdates() const;
    bool isChecking() const;
    // Finished steps over all steps of the running batch of checks; nothing before the first.
    OptionalProgress checkProgress() const;
    Q_SIGNAL void pendingUpdatesChanged();
    Q_SIGNAL void isCheckingChanged();
    Q_SIGNAL void checkProgressChanged();

    void saveEnabled();
    // Turns a manager off and forgets its rows, their ticks and their places in the queue. A
    // row already being updated goes on.
    void disable(ToolManagerID manager);
    // Turns a manager on and checks it, in a task of its own that starts after this returns.
    void enable(ToolManagerID manager);
    // One more finished step of the manager's check, never past its total.
    void advanceCheck(ToolManagerID manager);

    // Checks every enabled manager at once; returns when all have landed.
    QCoro::Task<void> refresh();
    // Checks one manager unless it is off or already being checked.
    QCoro::Task<void> check(ToolManagerID manager);
    // Refreshes when the last check is at least `maxAge` old (or there was none), unless
    // nothing is on, a check is running, or an update run or repair is going.
    QCoro::Task<void> checkIfStale(std::chrono::seconds maxAge);

    // Set over the login shell's variables on every brew run: no self-update, no hints, no
    // analytics notice.
    static const ToolShell::Environment &brewEnvironment();

    // Queues the rows that are not queued, updating or updated already, and starts the worker
    // unless it runs; a running worker takes them in the same run. Ignored during a repair.
    void enqueue(const Rows &rows);
    // Takes a row that is still waiting out of the queue; a running or finished one stays.
    void cancelQueued(const QString &id);
    // Repairs the formulae in `brokenTools`, one after another, unless none is broken or an
    // update run or repair is going.
    void repairBroken();

    RunContext runContext() const;

    // Updates one tool and reads its version back: nothing when the tool is now at the row's
    // latest version as far as the listing tells, else the text to show. Never fails; touches
    // nothing of any center.
    static QCoro::Task<std::optional<QString>> runUpdate(RunContext context, ToolUpdate update);
    // The formulae brew's linkage test finds broken; nothing when Homebrew is missing or the
    // test did not answer.
    static QCoro::Task<std::optional<QStringList>> findBrokenTools(RunContext context);

    // The listers: what the manager lists as outdated. They never fail and count their steps
    // with advanceCheck.
    QCoro::Task<CheckResult> listHomebrew();
    QCoro::Task<CheckResult> listNpm();
    QCoro::Task<CheckResult> listPnpm();
    QCoro::Task<CheckResult> listUv();

private:
    // What repairing one formula came to: its versions before and after (empty when none was
    // read) and the outcome its history entry records.
    struct RepairResult {
        QString from;
        QString to;
        HistoryEntry::Outcome outcome;
    };

    QCoro::Task<CheckResult> listerOf(ToolManagerID manager);
    QCoro::Task<CheckResult> listGlobalPackages(ToolManagerID manager);
    // One brew run with brewEnvironment over the login shell's variables.
    static QCoro::Task<std::optional<ToolShell::Output>> runBrew(RunContext context, QString brew,
                                                                 QStringList arguments, QString searchPath,
                                                                 double timeout,
                                                                 qsizetype streamLimit = ToolShell::outputLimit);
    void land(ToolManagerID manager, const CheckResult &result);
    // The year in which majors are judged.
    int currentYear() const;

    static QCoro::Task<std::optional<QString>> updateFormula(RunContext context, ToolUpdate update, QString brew,
                                                             QString searchPath);
    static QCoro::Task<std::optional<QString>> updateCask(RunContext context, ToolUpdate update, QString fullToken,
                                                          bool autoUpdates, QString brew, QString searchPath);
    // The npm, pnpm and uv updates.
    static QCoro::Task<std::optional<QString>> updatePackage(RunContext context, ToolUpdate update, QString searchPath);

    // The worker runs `body` as a task of its own that starts once the caller is done.
    void startWorker(std::function<QCoro::Task<void>(ToolCenter &)> body);
    QCoro::Task<void> runQueue();
    void setRowState(const QString &id, const RowState &state);
    void recordUpdate(const ToolUpdate &update, const std::optional<QString> &failure);
    // Clears the updated rows once they have been shown long enough, unless the center is
    // gone by then.
    void scheduleClearUpdatedRows();
    void clearUpdatedRows();

    QCoro::Task<void> runRepair(QStringList names);
    static QCoro::Task<RepairResult> repairFormula(RunContext context, QString name);
    static QCoro::Task<QString> installedFormulaVersion(RunContext context, QString brew, QString searchPath,
                                                        QString name);

    ToolShell &m_shell;
    UserDefaults &m_defaults;
    Clock &m_clock;
    HistoryStore &m_history;
    SystemPaths m_paths;
    ToolTimeouts m_timeouts;
};

} // namespace quillmoss
