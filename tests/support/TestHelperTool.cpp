// A stand-in for the privileged helper: listens on the helper's socket, checks each client as
// the helper does (its user and executable), logs every message it gets as one JSON line, and
// answers as the script file says. Read afresh for every command, the script is a JSON object:
//   "action":   "ok" | "error" | "crash" | "silent" | "awaitCancel"
//   "domain", "code", "message": the error of "error"
//   "progress": [[phase, fraction], ...] sent before the action
// "awaitCancel" replies only once a cancel for the same store id arrives on another connection;
// as the helper does once the store installs, a run that sent an installing progress (phase 2)
// refuses the cancel and then finishes without an error.
// Arguments: --socket PATH --client EXECUTABLE --script FILE --log FILE [--uid UID]

#include "platform/HelperFrameReader.h"
#include "platform/PeerCheck.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quillmoss;

namespace {

struct Options {
    QByteArray socket;
    QByteArray client;
    QString script;
    QByteArray log;
    std::optional<uid_t> uid;
};

struct Client {
    int fd = -1;
    HelperFrameReader reader;
    int frames = 0;
    // The store id this connection waits to have cancelled.
    std::optional<qint64> awaitingCancel;
    // Whether that run has told the app that the store installs.
    bool installing = false;
};

int logFd = -1;

void logEvent(const QJsonObject &event)
{
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
    if (::write(logFd, line.constData(), line.size()) != line.size())
        std::perror("log");
}

void send(int fd, const QJsonObject &message)
{
    const QByteArray frame = HelperFrameReader::encode(message);
    qsizetype sent = 0;
    while (sent < frame.size()) {
        const ssize_t count = ::send(fd, frame.constData() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += count;
    }
}

QJsonObject errorReply(const QString &domain, int code, const QString &message)
{
    return {{QStringLiteral("error"), QJsonObject{{QStringLiteral("domain"), domain},
                                                  {QStringLiteral("code"), code},
                                                  {QStringLiteral("message"), message}}}};
}

QJsonObject readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void handle(Client &client, const QJsonObject &message, const Options &options, std::map<int, Client> &clients)
{
    ++client.frames;
    logEvent({{QStringLiteral("event"), QStringLiteral("frame")}, {QStringLiteral("message"), message}});
    const QString selector = message.value(QStringLiteral("selector")).toString();
    const QJsonArray args = message.value(QStringLiteral("args")).toArray();

    if (selector == QStringLiteral("cancelStoreUpdateWithStoreID:reply:")) {
        const qint64 storeID = args.at(0).toInteger();
        for (auto &[fd, other] : clients) {
            if (other.awaitingCancel == storeID) {
                other.awaitingCancel.reset();
                if (other.installing) {
                    send(client.fd, {{QStringLiteral("value"), false}});
                    send(fd, {{QStringLiteral("error"), QJsonValue::Null}});
                    return;
                }
                send(fd, errorReply(QStringLiteral("com.tidalsparrow.quillmoss.privileged-helper"), 3,
                                    QStringLiteral("The update was cancelled.")));
                send(client.fd, {{QStringLiteral("value"), true}});
                return;
            }
        }
        send(client.fd, {{QStringLiteral("value"), false}});
        return;
    }

    const QJsonObject script = readScript(options.script);
    const bool storeUpdate = selector == QStringLiteral("updateStoreAppWithStoreID:appPath:masPath:reply:");
    const qint64 storeID = storeUpdate ? args.at(0).toInteger() : 0;
    bool installing = false;
    for (const QJsonValue step : script.value(QStringLiteral("progress")).toArray()) {
        const QJsonArray pair = step.toArray();
        installing = installing || pair.at(0).toInt() == 2;
        send(client.fd, {{QStringLiteral("selector"), QStringLiteral("storeUpdateProgressWithStoreID:phase:fraction:")},
                         {QStringLiteral("args"), QJsonArray{storeID, pair.at(0), pair.at(1)}}});
    }
    const QString action = script.value(QStringLiteral("action")).toString(QStringLiteral("ok"));
    if (action == QStringLiteral("crash")) {
        ::kill(::getpid(), SIGKILL);
    } else if (action == QStringLiteral("silent")) {
        return;
    } else if (action == QStringLiteral("awaitCancel")) {
        client.awaitingCancel = storeID;
        client.installing = installing;
    } else if (action == QStringLiteral("error")) {
        send(client.fd,
             errorReply(script.value(QStringLiteral("domain")).toString(), script.value(QStringLiteral("code")).toInt(),
                        script.value(QStringLiteral("message")).toString()));
    } else {
        send(client.fd, {{QStringLiteral("error"), QJsonValue::Null}});
    }
}

std::optional<Options> parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const QByteArray value = argv[i + 1];
        if (name == "--socket")
            options.socket = value;
        else if (name == "--client")
            options.client = value;
        else if (name == "--script")
            options.script = QFile::decodeName(value);
        else if (name == "--log")
            options.log = value;
        else if (name == "--uid")
            options.uid = uid_t(value.toUInt());
        else
            return std::nullopt;
    }
    if (options.socket.isEmpty() || options.client.isEmpty() || options.log.isEmpty())
        return std::nullopt;
    return options;
}

int listenAt(const Options &options)
{
    sockaddr_un address{};
    if (std::size_t(options.socket.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, options.socket.constData(), options.socket.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(options.socket.constData());
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(options.socket.constData(), 0666) != 0)
        return -1;
    // The kernel records who listens when listen() is called: switch users before it.
    if (options.uid && (::setgid(*options.uid) != 0 || ::setuid(*options.uid) != 0))
        return -1;
    if (::listen(fd, 16) != 0)
        return -1;
    return fd;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs("usage: quillmoss-test-helper --socket PATH --client EXE --script FILE --log FILE [--uid UID]\n",
                   stderr);
        return 2;
    }
    logFd = ::open(options->log.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const uid_t clientUid = ::getuid();
    const int listening = listenAt(*options);
    if (logFd < 0 || listening < 0) {
        std::perror("quillmoss-test-helper");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);

    std::map<int, Client> clients;
    for (;;) {
        std::vector<pollfd> watched{{listening, POLLIN, 0}};
        for (const auto &[fd, client] : clients)
            watched.push_back({fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            return 1;
        if (watched[0].revents & POLLIN) {
            const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (PeerCheck::verify(fd, {clientUid, options->client, std::nullopt})) {
                    clients[fd].fd = fd;
                } else {
                    logEvent({{QStringLiteral("event"), QStringLiteral("refused")}});
                    ::close(fd);
                }
            }
        }
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            const int fd = watched[i].fd;
            Client &client = clients[fd];
            std::array<char, 65536> buffer{};
            const ssize_t count = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (count > 0) {
                client.reader.append(QByteArrayView(buffer.data(), count));
                while (const std::optional<QJsonObject> message = client.reader.next())
                    handle(client, *message, *options, clients);
            }
            if (count <= 0 || client.reader.isBroken()) {
                logEvent(
                    {{QStringLiteral("event"), QStringLiteral("closed")}, {QStringLiteral("frames"), client.frames}});
                ::close(fd);
                clients.erase(fd);
            }
        }
    }
}
