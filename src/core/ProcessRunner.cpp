#include "core/ProcessRunner.h"

#include "core/OncePerRun.h"
#include "core/OutputPipe.h"
#include "core/Trigger.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

namespace quillmoss {

Q_LOGGING_CATEGORY(lcProcesses, "com.tidalsparrow.quillmoss.processes", QtInfoMsg)

namespace {

using Outcome = ProcessResult::Outcome;

// The application keeps any child still being ended when it shuts down, and its
// destruction then kills and reaps it.
QObject *owner()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread() ? app : nullptr;
}

ProcessResult outcomeOnly(Outcome outcome, QString failure = {})
{
    ProcessResult result;
    result.outcome = outcome;
    result.failure = std::move(failure);
    return result;
}

// Callers see only the outcome; the log keeps why. Arguments stay out of it: they may carry
// what the child is told in confidence.
void logFailure(const ProcessRequest &request, const ProcessResult &result)
{
    // A tool that is missing stays missing for the whole run, however often it is asked for.
    static OncePerRun notStarted;
    if (result.outcome == Outcome::failedToStart) {
        if (notStarted.first(request.program + u'\n' + result.failure))
            qCWarning(lcProcesses).noquote() << "could not start" << request.program << "-" << result.failure;
        else
            qCDebug(lcProcesses).noquote() << "could not start" << request.program << "again";
    } else if (result.outcome == Outcome::timedOut && request.timeout)
        qCWarning(lcProcesses).noquote() << request.program << "ran past its time-out of" << request.timeout->count()
                                         << "ms and was ended";
}

// Where a child's answer waits for the coroutine that asked. Shared, because a child that
// is still being ended outlives its caller, and a caller resumes after its child is gone.
struct Answer {
    Trigger ready;
    bool given = false;
    ProcessResult result;
};

// One running child. It owns itself once launched: it deletes itself only after the child
// has been reaped and, when it was stopped, after the group has had its SIGKILL, so nothing
// it started is left running or unreaped whatever the caller does meanwhile.
class Child final : public QProcess
{
public:
    Child(std::shared_ptr<Answer> answer, qsizetype outputCap)
        : QProcess(owner())
        , m_answer(std::move(answer))
        , m_output(outputCap)
        , m_error(outputCap)
    {}

    ~Child() override
    {
        m_cancelHook.reset();
        m_terminateHook.reset();
        QObject::disconnect(this, nullptr, this, nullptr);
        if (state() != QProcess::NotRunning || (m_stopping && !m_swept))
            signalGroup(SIGKILL);
        if (state() != QProcess::NotRunning)
            waitForFinished();
    }

    void launch(const ProcessRequest &request)
    {
        m_killGrace = request.killGrace;
        m_outputAfterExit = request.outputAfterExit;

        QString failure;
        if (!m_output.open(failure) || !m_error.open(failure)) {
            m_ended = true;
            answer(outcomeOnly(Outcome::failedToStart, QStringLiteral("cannot make a pipe: %1").arg(failure)));
            releaseWhenDone();
            return;
        }

        setProgram(request.program);
        setArguments(request.arguments);
        setProcessEnvironment(request.environment);
        if (!request.workingDirectory.isEmpty())
            setWorkingDirectory(request.workingDirectory);
        setStandardInputFile(QProcess::nullDevice());
        // QProcess's own channels get the null device; the child's streams are then pointed
        // at our pipes, which outlive its exit. This runs after QProcess has set up the
        // channels, in the child, so only async-signal-safe calls.
        setStandardOutputFile(QProcess::nullDevice());
        setStandardErrorFile(QProcess::nullDevice());
        // Merged streams share one pipe, in the order the child writes them; the error pipe
        // then has no writer and ends at once.
        const int outputEnd = m_output.childEnd();
        const int errorEnd = request.mergeStreams ? outputEnd : m_error.childEnd();
        setChildProcessModifier([outputEnd, errorEnd] {
            ::setpgid(0, 0);
            ::dup2(outputEnd, STDOUT_FILENO);
            ::dup2(errorEnd, STDERR_FILENO);
        });

        if (request.onLine)
            m_output.splitLines(request.lineCap, request.onLine);
        m_output.watch([this] { onStreamEnded(); });
        m_error.watch([this] { onStreamEnded(); });
        connect(this, &QProcess::finished, this, &Child::onFinished);
        connect(this, &QProcess::errorOccurred, this, &Child::onError);

        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this, [this] { stop(Outcome::timedOut); });
        m_graceTimer.setSingleShot(true);
        connect(&m_graceTimer, &QTimer::timeout, this, [this] {
            signalGroup(SIGKILL);
            m_swept = true;
            releaseWhenDone();
        });
        m_afterExitTimer.setSingleShot(true);
        m_afterExitTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_afterExitTimer, &QTimer::timeout, this, [this] { giveExitAnswer(); });

        start();
        // The child has its copies now; ours would keep the pipes from ever ending.
        m_output.closeChildEnd();
        m_error.closeChildEnd();
        if (m_ended)
            return;
        m_pid = static_cast<pid_t>(processId());
        // The child moves itself into its group before exec; doing it from here as well
        // closes the window in which a signal to the group would find no group yet. Once
        // the child has exec'd this fails harmlessly.
        if (m_pid > 0)
            ::setpgid(m_pid, m_pid);
        if (request.timeout)
            m_deadline.start(*request.timeout);
        m_cancelHook = std::make_unique<CancelHook>(request.cancel, this, [this] { stop(Outcome::cancelled); });
        m_terminateHook = std::make_unique<CancelHook>(request.terminate, this, [this] { terminate(); });
        if (m_pid > 0 && request.onStarted)
            request.onStarted(m_pid);
    }

    // Answers `outcome` at once and ends the group: SIGTERM now, SIGKILL after the grace.
    void stop(Outcome outcome)
    {
        if (m_answer->given)
            return;
        answer(outcomeOnly(outcome));
        m_deadline.stop();
        // Still read, so nothing in the group stalls on a full pipe while it is ended.
        m_output.discard();
        m_error.discard();
        m_stopping = true;
        signalGroup(SIGTERM);
        m_graceTimer.start(m_killGrace);
    }

private:
    // Ends the group without answering: the child's exit gives the answer.
    void terminate()
    {
        if (m_ended || m_stopping)
            return;
        m_stopping = true;
        signalGroup(SIGTERM);
        m_graceTimer.start(m_killGrace);
    }

    void onFinished(int exitCode, QProcess::ExitStatus status)
    {
        m_ended = true;
        // The child is gone: its time-out and cancellation no longer apply, and its process
        // number must not be signalled again. What it left running may still write.
        m_deadline.stop();
        m_cancelHook.reset();
        m_terminateHook.reset();
        m_output.readAvailable();
        m_error.readAvailable();
        // On a crash QProcess reports the terminating signal as the exit code.
        if (status == QProcess::CrashExit) {
            m_exit.outcome = Outcome::crashed;
            m_exit.signal = exitCode;
        } else {
            m_exit.outcome = Outcome::exited;
            m_exit.exitCode = exitCode;
        }
        // A child already answered for (timed out, cancelled) has nothing more to give.
        if (m_answer->given || m_outputAfterExit.count() <= 0 || bothStreamsEnded())
            giveExitAnswer();
        else
            m_afterExitTimer.start(m_outputAfterExit);
    }

    void onStreamEnded()
    {
        if (m_ended && m_afterExitTimer.isActive() && bothStreamsEnded())
            giveExitAnswer();
    }

    bool bothStreamsEnded() const { return m_output.atEnd() && m_error.atEnd(); }

    void giveExitAnswer()
    {
        m_afterExitTimer.stop();
        m_output.readAvailable();
        m_error.readAvailable();
        // The caller may be gone once answered, and with it whatever its line receiver holds.
        m_output.finishLines();
        ProcessResult result = std::move(m_exit);
        result.standardOutput = m_output.takeBytes();
        result.standardError = m_error.takeBytes();
        result.standardOutputTruncated = m_output.truncated();
        result.standardErrorTruncated = m_error.truncated();
        answer(std::move(result));
        releaseWhenDone();
    }

    void onError(QProcess::ProcessError error)
    {
        // Other errors are followed by finished(); only a failed start ends here.
        if (error != QProcess::FailedToStart)
            return;
        m_ended = true;
        // Nothing ran, so there is no group to signal; its number may already be reused.
        m_pid = 0;
        m_swept = true;
        answer(outcomeOnly(Outcome::failedToStart, errorString()));
        releaseWhenDone();
    }

    void answer(ProcessResult result)
    {
        if (m_answer->given)
            return;
        m_answer->given = true;
        m_answer->result = std::move(result);
        m_answer->ready.fire();
    }

    void signalGroup(int signal)
    {
        if (m_pid <= 0)
            return;
        if (::kill(-m_pid, signal) != 0 && errno == ESRCH && !m_ended)
            ::kill(m_pid, signal);
    }

    void releaseWhenDone()
    {
        if (m_released || !m_ended || !m_answer->given || (m_stopping && !m_swept))
            return;
        m_released = true;
        m_deadline.stop();
        m_graceTimer.stop();
        deleteLater();
    }

    std::shared_ptr<Answer> m_answer;
    std::chrono::milliseconds m_killGrace{0};
    std::chrono::milliseconds m_outputAfterExit{0};
    OutputPipe m_output;
    OutputPipe m_error;
    // How the child ended, held while its streams are read to their end.
    ProcessResult m_exit;
    pid_t m_pid = 0;
    bool m_ended = false;
    bool m_stopping = false;
    bool m_swept = false;
    bool m_released = false;
    QTimer m_deadline;
    QTimer m_graceTimer;
    QTimer m_afterExitTimer;
    std::unique_ptr<CancelHook> m_cancelHook;
    std::unique_ptr<CancelHook> m_terminateHook;
};

} // namespace

QCoro::Task<ProcessResult> ProcessRunner::run(ProcessRequest request)
{
    if (request.cancel.stop_requested())
        co_return outcomeOnly(Outcome::cancelled);
    if (!QDir::isAbsolutePath(request.program)) {
        ProcessResult refused = outcomeOnly(Outcome::failedToStart,
                                            QStringLiteral("not an absolute program path: %1").arg(request.program));
        logFailure(request, refused);
        co_return refused;
    }

    auto answer = std::make_shared<Answer>();
    // The child owns itself from here on; see Child.
    auto *child = new Child(answer, request.outputCap);
    child->launch(request);
    if (!answer->given)
        co_await qCoro(&answer->ready, &Trigger::fired);
    logFailure(request, answer->result);
    co_return std::move(answer->result);
}

QProcessEnvironment ProcessRunner::inheritedEnvironment()
{
    return QProcessEnvironment::systemEnvironment();
}

QProcessEnvironment ProcessRunner::inheritedEnvironment(const QStringList &names)
{
    const QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment chosen;
    for (const QString &name : names) {
        if (all.contains(name))
            chosen.insert(name, all.value(name));
    }
    return chosen;
}

} // namespace quillmoss
