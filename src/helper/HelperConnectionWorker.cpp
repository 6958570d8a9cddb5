#include "helper/HelperConnectionWorker.h"

#include "core/SocketTransfer.h"
#include "helper/HelperListenerChannel.h"
#include "helper/HelperLog.h"

#include <QPointer>
#include <QSocketNotifier>

namespace quillmoss {

namespace Messages = HelperListenerMessages;

namespace {

// What one turn of the event loop reads of a connection: a client that sends without pause
// still lets the helper serve the others in between.
constexpr qsizetype readPerTurn = 64 * 1024;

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

HelperConnectionWorker::HelperConnectionWorker(FileDescriptor socket, std::shared_ptr<HelperListenerChannel> channel,
                                               HelperCaller caller, HelperCalls &calls,
                                               std::shared_ptr<HelperRunningCalls> running, QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_channel(std::move(channel))
    , m_notifier(new QSocketNotifier(m_socket.get(), QSocketNotifier::Read, this))
    , m_writable(new QSocketNotifier(m_socket.get(), QSocketNotifier::Write, this))
    , m_caller(caller)
    , m_calls(calls)
    , m_running(std::move(running))
{
    m_writable->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &HelperConnectionWorker::readAvailable);
    connect(m_writable, &QSocketNotifier::activated, this, &HelperConnectionWorker::writeKept);
    // A store update sends from its own thread; the notifier is this thread's. The channel
    // forgets this before the worker goes (close), so it is never told to a deleted worker.
    m_channel->setWhenKept([this] {
        QMetaObject::invokeMethod(this, [this] {
            if (!m_closed)
                m_writable->setEnabled(true);
        });
    });
}

HelperConnectionWorker::~HelperConnectionWorker()
{
    m_channel->close();
}

void HelperConnectionWorker::readAvailable()
{
    qsizetype readNow = 0;
    const SocketTransfer::ReadEnd read = SocketTransfer::readAvailable(m_socket.get(), [&](QByteArrayView chunk) {
        m_reader.append(chunk);
        readNow += chunk.size();
        while (const std::optional<QJsonObject> message = m_reader.next()) {
            Result<Messages::Call, Messages::CallRefusal> call = Messages::parseCall(*message);
            if (!call) {
                qCWarning(lcHelper).noquote() << "Closed the connection of user" << m_caller.uid
                                              << "unanswered:" << Messages::describe(call.error());
                close();
                return false;
            }
            take(std::move(call).value());
            // The channel closes when the client is gone or left too much unread: what else
            // it asked goes unanswered.
            if (!m_channel->isOpen()) {
                close();
                return false;
            }
        }
        if (m_reader.isBroken()) {
            qCWarning(lcHelper).noquote()
                << "Closed the connection of user" << m_caller.uid << "unanswered: its message is no well-formed frame";
            close();
            return false;
        }
        // The rest waits for the next turn: the socket stays readable.
        return !m_closed && readNow < readPerTurn;
    });
    if (read == SocketTransfer::ReadEnd::closed)
        close();
}

void HelperConnectionWorker::writeKept()
{
    if (!m_channel->flush())
        m_writable->setEnabled(false);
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
    m_writable->setEnabled(false);
    // Calls that were waiting have no one left to answer; the running one finishes its work.
    m_pending.clear();
    m_channel->close();
    if (!m_draining)
        emit finished();
}

} // namespace quillmoss
