#include "helper/HelperConnectionWorker.h"

#include "core/Log.h"
#include "core/SocketTransfer.h"
#include "helper/HelperListenerChannel.h"

#include <QPointer>
#include <QSocketNotifier>

namespace quillmoss {

namespace Messages = HelperListenerMessages;

namespace {

// Each call is logged as it starts and as it ends, with the refusal's reason: the journal is
// where an administrator looks when an update that needed the helper failed.
void logOutcome(const QString &call, HelperCaller caller, const HelperReply &outcome)
{
    if (!outcome)
        qCInfo(lcHelper).noquote() << call << "for user" << caller.uid << "succeeded";
    else
        qCWarning(lcHelper).noquote() << call << "for user" << caller.uid << "failed:" << outcome->message
                                      << QStringLiteral("(code %1)").arg(outcome->code);
}

// A store update answers long after it began: it runs on its own, holding only what it
// needs, whether or not its client and worker are still there.
QCoro::Task<void> runStoreUpdate(HelperCalls &calls, HelperCaller caller, Messages::UpdateStoreApp call,
                                 std::shared_ptr<HelperListenerChannel> channel,
                                 std::shared_ptr<HelperRunningCalls> running)
{
    running->started();
    const QString what = QStringLiteral("Updating the store app %1 at %2").arg(call.storeID).arg(call.appPath);
    qCInfo(lcHelper).noquote() << what << "for user" << caller.uid;
    StoreProgress progress = [channel](qint64 storeID, qint64 phase, double fraction) {
        channel->send(Messages::progress(storeID, phase, fraction));
    };
    const HelperReply outcome = co_await calls.updateStoreApp(caller, call.storeID, std::move(call.appPath),
                                                              std::move(call.masPath), std::move(progress));
    logOutcome(what, caller, outcome);
    channel->send(Messages::reply(outcome));
    running->ended();
}

} // namespace

HelperConnectionWorker::HelperConnectionWorker(FileDescriptor socket, HelperCaller caller, HelperCalls &calls,
                                               std::shared_ptr<HelperRunningCalls> running, QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_channel(std::make_shared<HelperListenerChannel>(m_socket.get()))
    , m_notifier(new QSocketNotifier(m_socket.get(), QSocketNotifier::Read, this))
    , m_caller(caller)
    , m_calls(calls)
    , m_running(std::move(running))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &HelperConnectionWorker::readAvailable);
}

HelperConnectionWorker::~HelperConnectionWorker()
{
    m_channel->close();
}

void HelperConnectionWorker::readAvailable()
{
    const SocketTransfer::ReadEnd read = SocketTransfer::readAvailable(m_socket.get(), [this](QByteArrayView chunk) {
        m_reader.append(chunk);
        while (const std::optional<QJsonObject> message = m_reader.next()) {
            Result<Messages::Call, Messages::CallRefusal> call = Messages::parseCall(*message);
            if (!call) {
                qCWarning(lcHelper).noquote() << "Closed the connection of user" << m_caller.uid
                                              << "unanswered:" << Messages::describe(call.error());
                close();
                return false;
            }
            take(std::move(call).value());
        }
        if (m_reader.isBroken()) {
            qCWarning(lcHelper).noquote()
                << "Closed the connection of user" << m_caller.uid << "unanswered: its message is no well-formed frame";
            close();
            return false;
        }
        return true;
    });
    if (read == SocketTransfer::ReadEnd::closed)
        close();
}

void HelperConnectionWorker::take(Messages::Call call)
{
    if (auto *update = std::get_if<Messages::UpdateStoreApp>(&call)) {
        // A dropped task runs on and frees itself when it ends.
        (void)runStoreUpdate(m_calls, m_caller, std::move(*update), m_channel, m_running);
        return;
    }
    m_pending.push_back(std::move(call));
    if (!m_draining)
        (void)drain();
}

QCoro::Task<void> HelperConnectionWorker::drain()
{
    m_draining = true;
    QPointer<HelperConnectionWorker> self = this;
    const std::shared_ptr<HelperRunningCalls> running = m_running;
    while (!m_pending.empty()) {
        Messages::Call call = std::move(m_pending.front());
        m_pending.pop_front();
        running->started();
        co_await perform(std::move(call));
        running->ended();
        // The worker may have been deleted with its listener while the call ran; the reply
        // went out on the channel all the same.
        if (!self)
            co_return;
    }
    m_draining = false;
    if (m_closed)
        emit finished();
}

QCoro::Task<void> HelperConnectionWorker::perform(Messages::Call call)
{
    // The channel is held here, so the reply needs nothing of the worker once the call ends.
    const std::shared_ptr<HelperListenerChannel> channel = m_channel;
    HelperCalls &calls = m_calls;
    const HelperCaller caller = m_caller;
    if (auto *replace = std::get_if<Messages::ReplaceBundle>(&call)) {
        const QString what = QStringLiteral("Replacing %1 with %2").arg(replace->destination, replace->source);
        qCInfo(lcHelper).noquote() << what << "for user" << caller.uid;
        const HelperReply outcome =
            co_await calls.replaceBundle(caller, std::move(replace->destination), std::move(replace->source));
        logOutcome(what, caller, outcome);
        channel->send(Messages::reply(outcome));
    } else if (auto *package = std::get_if<Messages::InstallPackage>(&call)) {
        const QString what = QStringLiteral("Installing the package %1").arg(package->package);
        qCInfo(lcHelper).noquote() << what << "for user" << caller.uid;
        const HelperReply outcome = co_await calls.installPackage(caller, std::move(package->package));
        logOutcome(what, caller, outcome);
        channel->send(Messages::reply(outcome));
    } else if (auto *cancel = std::get_if<Messages::CancelStoreUpdate>(&call)) {
        const bool cancelled = calls.cancelStoreUpdate(cancel->storeID);
        qCInfo(lcHelper).noquote() << "Cancelling the update of store app" << cancel->storeID << "for user"
                                   << caller.uid << (cancelled ? "stopped it" : "found none running");
        channel->send(Messages::cancelReply(cancelled));
    }
}

void HelperConnectionWorker::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_notifier->setEnabled(false);
    // Calls that were waiting have no one left to answer; the running one finishes its work.
    m_pending.clear();
    m_channel->close();
    if (!m_draining)
        emit finished();
}

} // namespace quillmoss
