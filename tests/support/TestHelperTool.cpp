// A stand-in for the privileged helper: the helper's own listener, checking that its client is
// the given executable, in front of calls that log each message they get as one JSON line and
// answer as the script file says. Read afresh for every command, the script is a JSON object:
//   "action":   "ok" | "error" | "crash" | "silent" | "awaitCancel"
//   "code", "message": the error of "error", in the helper's error domain
//   "progress": [[phase, fraction], ...] sent before the action of a store update
// "awaitCancel" replies only once a cancel for the same store id arrives on another connection;
// as the helper does once the store installs, a run that sent an installing progress (phase 2)
// refuses the cancel and then finishes without an error.
// Arguments: --socket PATH --client EXECUTABLE --script FILE --log FILE [--uid UID]

#include "core/ResumeOnce.h"
#include "download/HelperProtocol.h"
#include "helper/HelperCalls.h"
#include "helper/HelperListener.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <qcoro/qcorofuture.h>

#include <csignal>
#include <cstdio>
#include <list>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace quillmoss;

namespace {

struct Options {
    QString socket;
    QString client;
    QString script;
    QString log;
    std::optional<uid_t> uid;
};

class ScriptedCalls final : public HelperCalls
{
public:
    ScriptedCalls(QString script, int log)
        : m_script(std::move(script))
        , m_log(log)
    {}

    QCoro::Task<HelperReply> replaceBundle(HelperCaller, QString destination, QString source) override
    {
        logCall(HelperProtocol::replaceBundle, {destination, source});
        const HelperReply reply = co_await act(readScript(), 0, false);
        co_return reply;
    }

    QCoro::Task<HelperReply> installPackage(HelperCaller, QString package) override
    {
        logCall(HelperProtocol::installPackage, {package});
        const HelperReply reply = co_await act(readScript(), 0, false);
        co_return reply;
    }

    QCoro::Task<HelperReply> updateStoreApp(HelperCaller, qint64 storeID, QString appPath, QString masPath,
                                            StoreProgress progress) override
    {
        logCall(HelperProtocol::updateStoreApp, {storeID, appPath, masPath});
        const QJsonObject script = readScript();
        bool installing = false;
        for (const QJsonValue step : script.value(QStringLiteral("progress")).toArray()) {
            const QJsonArray pair = step.toArray();
            installing = installing || pair.at(0).toInteger() == 2;
            progress(storeID, pair.at(0).toInteger(), pair.at(1).toDouble());
        }
        const HelperReply reply = co_await act(script, storeID, installing);
        co_return reply;
    }

    bool cancelStoreUpdate(qint64 storeID) override
    {
        logCall(HelperProtocol::cancelStoreUpdate, {storeID});
        for (auto run = m_waiting.begin(); run != m_waiting.end(); ++run) {
            if (run->storeID != storeID)
                continue;
            const bool cancelled = !run->installing;
            run->gate->resume(cancelled ? HelperReply(HelperReplyError{HelperProtocol::cancelledCode,
                                                                       QStringLiteral("The update was cancelled.")})
                                        : HelperReply());
            m_waiting.erase(run);
            return cancelled;
        }
        return false;
    }

private:
    struct WaitingRun {
        qint64 storeID = 0;
        bool installing = false;
        std::shared_ptr<ResumeOnce<HelperReply>> gate;
    };

    QJsonObject readScript() const
    {
        QFile file(m_script);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The message as the client sent it, which the listener has checked and taken apart.
    void logCall(const char16_t *selector, const QJsonArray &args) const
    {
        const QJsonObject message{{QStringLiteral("selector"), QString::fromUtf16(selector)},
                                  {QStringLiteral("args"), args}};
        const QJsonObject event{{QStringLiteral("event"), QStringLiteral("frame")},
                                {QStringLiteral("message"), message}};
        const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
        if (::write(m_log, line.constData(), line.size()) != line.size())
            std::perror("log");
    }

    QCoro::Task<HelperReply> act(QJsonObject script, qint64 storeID, bool installing)
    {
        const QString action = script.value(QStringLiteral("action")).toString(QStringLiteral("ok"));
        if (action == u"crash")
            ::kill(::getpid(), SIGKILL);
        if (action == u"error")
            co_return HelperReplyError{script.value(QStringLiteral("code")).toInt(),
                                       script.value(QStringLiteral("message")).toString()};
        if (action != u"silent" && action != u"awaitCancel")
            co_return std::nullopt;
        // A silent call waits for a cancel that never comes.
        auto gate = std::make_shared<ResumeOnce<HelperReply>>();
        if (action == u"awaitCancel")
            m_waiting.push_back({storeID, installing, gate});
        else
            m_silent.push_back(gate);
        QFuture<HelperReply> answered = gate->future();
        const HelperReply reply = co_await answered;
        co_return reply;
    }

    QString m_script;
    int m_log;
    std::list<WaitingRun> m_waiting;
    std::list<std::shared_ptr<ResumeOnce<HelperReply>>> m_silent;
};

std::optional<Options> parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (name == u"--socket")
            options.socket = value;
        else if (name == u"--client")
            options.client = value;
        else if (name == u"--script")
            options.script = value;
        else if (name == u"--log")
            options.log = value;
        else if (name == u"--uid")
            options.uid = uid_t(value.toUInt());
        else
            return std::nullopt;
    }
    if (arguments.size() % 2 == 0 || options.socket.isEmpty() || options.client.isEmpty() || options.log.isEmpty())
        return std::nullopt;
    return options;
}

int failed(const QString &what)
{
    std::fprintf(stderr, "quillmoss-test-helper: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<Options> options = parse(QCoreApplication::arguments());
    if (!options) {
        std::fputs("usage: quillmoss-test-helper --socket PATH --client EXE --script FILE --log FILE [--uid UID]\n",
                   stderr);
        return 2;
    }
    const int log =
        ::open(QFile::encodeName(options->log).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log < 0)
        return failed(QStringLiteral("cannot open the log"));
    Result<FileDescriptor, QString> bound = HelperListener::bindSocket(options->socket);
    if (!bound)
        return failed(bound.error());
    // The system records who listens when listening starts: switch users before it.
    if (options->uid && (::setgid(*options->uid) != 0 || ::setuid(*options->uid) != 0))
        return failed(QStringLiteral("cannot switch users"));

    ScriptedCalls calls(options->script, log);
    PeerCodeRequirement client{HelperProtocol::clientRequirement(), TrustStore::system(),
                               QFile::encodeName(QFileInfo(options->client).canonicalFilePath())};
    HelperListener listener(std::move(*bound), std::move(client), calls);
    if (const Result<void, QString> listening = listener.listen(); !listening)
        return failed(listening.error());
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
