#include "platform/QuitRequests.h"

#include "platform/PlatformLog.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <cstring>
#include <optional>

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace quillmoss {

namespace {

sigset_t quitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

std::optional<QuitReason> reasonOf(uint32_t signal)
{
    switch (signal) {
    case SIGTERM:
        return QuitReason::terminate;
    case SIGINT:
        return QuitReason::interrupt;
    case SIGHUP:
        return QuitReason::hangUp;
    default:
        return std::nullopt;
    }
}

} // namespace

void QuitRequests::blockSignals()
{
    const sigset_t set = quitSignals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
        qCWarning(lcPlatform) << "Cannot block the quit signals:" << std::strerror(error);
}

QuitRequests::QuitRequests(QObject *parent)
    : QObject(parent)
{
    const sigset_t set = quitSignals();
    m_signals = FileDescriptor(::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!m_signals.isOpen()) {
        qCWarning(lcPlatform) << "Cannot watch the quit signals:" << std::strerror(errno);
        return;
    }
    m_notifier = new QSocketNotifier(m_signals.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitRequests::readSignals);
}

QuitRequests::~QuitRequests()
{
    // The notifier stops watching before its descriptor closes.
    delete m_notifier;
}

void QuitRequests::readSignals()
{
    // One at a time: the notifier fires again while more are waiting, and a receiver may end
    // this object on the first.
    signalfd_siginfo info{};
    if (::read(m_signals.get(), &info, sizeof info) != ssize_t(sizeof info))
        return;
    const std::optional<QuitReason> reason = reasonOf(info.ssi_signo);
    if (!reason)
        return;
    qCInfo(lcPlatform).noquote() << QStringLiteral("Asked to quit (%1) by process %2")
                                        .arg(QString::fromLocal8Bit(strsignal(int(info.ssi_signo))))
                                        .arg(info.ssi_pid);
    Q_EMIT quitRequested(*reason);
}

} // namespace quillmoss
