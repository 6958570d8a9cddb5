#include "core/ProcessRunner.h"

#include "core/Trigger.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

namespace quillmoss {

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
    explicit Child(std::shared_ptr<Answer> answer)
        : QProcess(owner())
        , m_answer(std::move(answer))
    {}

    ~Child() override
    {
        m_cancelHook.reset();
        QObject::disconnect(this, nullptr, this, nullptr);
        if (state() != QProcess::NotRunning || (m_stopping && !m_swept))
            signalGroup(SIGKILL);
        if (state() != QProcess::NotRunning)
            waitForFinished();
    }

    void launch(const ProcessRequest &request)
    {
        m_cap = std::max<qsizetype>(request.outputCap, 0);
        m_killGrace = request.killGrace;

        setProgram(request.program);
        setArguments(request.arguments);
        setProcessEnvironment(request.environment);
        if (!request.workingDirectory.isEmpty())
            setWorkingDirectory(request.workingDirectory);
        setStandardInputFile(QProcess::nullDevice());
        if (request.mergeStreams)
            setProcessChannelMode(QProcess::MergedChannels);
        setChildProcessModifier([] { ::setpgid(0, 0); });

        connect(this, &QProcess::readyReadStandardOutput, this,
                [this] { keep(m_output, m_outputTruncated, readAllStandardOutput()); });
        if (!request.mergeStreams)
            connect(this, &QProcess::readyReadStandardError, this,
                    [this] { keep(m_error, m_errorTruncated, readAllStandardError()); });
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

        start();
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
    }

    // Answers `outcome` at once and ends the group: SIGTERM now, SIGKILL after the grace.
    void stop(Outcome outcome)
    {
        if (m_answer->given)
            return;
        answer(outcomeOnly(outcome));
        m_deadline.stop();
        m_output.clear();
        m_error.clear();
        m_stopping = true;
        signalGroup(SIGTERM);
        m_graceTimer.start(m_killGrace);
    }

private:
    void keep(QByteArray &into, bool &truncated, const QByteArray &chunk)
    {
        // Once answered, output is still read so the child never blocks on a full pipe.
        if (m_answer->given)
            return;
        const qsizetype room = m_cap - into.size();
        if (chunk.size() > room) {
            truncated = true;
            into.append(chunk.constData(), room);
        } else {
            into.append(chunk);
        }
    }

    void onFinished(int exitCode, QProcess::ExitStatus status)
    {
        keep(m_output, m_outputTruncated, readAllStandardOutput());
        if (processChannelMode() != QProcess::MergedChannels)
            keep(m_error, m_errorTruncated, readAllStandardError());
        m_ended = true;
        ProcessResult result;
        // On a crash QProcess reports the terminating signal as the exit code.
        if (status == QProcess::CrashExit) {
            result.outcome = Outcome::crashed;
            result.signal = exitCode;
        } else {
            result.outcome = Outcome::exited;
            result.exitCode = exitCode;
        }
        result.standardOutput = std::move(m_output);
        result.standardError = std::move(m_error);
        result.standardOutputTruncated = m_outputTruncated;
        result.standardErrorTruncated = m_errorTruncated;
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
        if (m_released || !m_ended || (m_stopping && !m_swept))
            return;
        m_released = true;
        m_deadline.stop();
        m_graceTimer.stop();
        deleteLater();
    }

    std::shared_ptr<Answer> m_answer;
    qsizetype m_cap = ProcessRequest::defaultOutputCap;
    std::chrono::milliseconds m_killGrace{0};
    QByteArray m_output;
    QByteArray m_error;
    bool m_outputTruncated = false;
    bool m_errorTruncated = false;
    pid_t m_pid = 0;
    bool m_ended = false;
    bool m_stopping = false;
    bool m_swept = false;
    bool m_released = false;
    QTimer m_deadline;
    QTimer m_graceTimer;
    std::unique_ptr<CancelHook> m_cancelHook;
};

} // namespace

QCoro::Task<ProcessResult> ProcessRunner::run(ProcessRequest request)
{
    if (request.cancel.stop_requested())
        co_return outcomeOnly(Outcome::cancelled);
    if (!QDir::isAbsolutePath(request.program))
        co_return outcomeOnly(Outcome::failedToStart,
                              QStringLiteral("not an absolute program path: %1").arg(request.program));

    auto answer = std::make_shared<Answer>();
    // The child owns itself from here on; see Child.
    auto *child = new Child(answer);
    child->launch(request);
    if (!answer->given)
        co_await qCoro(&answer->ready, &Trigger::fired);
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
