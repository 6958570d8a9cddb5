/*
 * Plays the client of the helper's socket for the tests, either from the test process or from a
 * child program. An exchange connects, sends framed bytes and then collects messages until enough
 * have come, the helper closes or time runs out. While it waits it processes Qt events, because
 * the listener may live in the same process and could not answer otherwise. For a child,
 * exchangeFromChild starts an executable with --helper-client, and helperClientMode there runs the
 * same exchange and prints it as JSON, which the parent turns back into a HelperExchange.
 */
#include "HelperTransportClient.h"

#include "platform/HelperFrameReader.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillmoss::test {

namespace {

// A listener of this process reads only while the event loop turns, so sending never blocks.
void sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    QElapsedTimer waited;
    waited.start();
    // When the time runs out, the rest stays unsent without a word, and the caller sees it in what
    // it reads.
    while (sent < bytes.size() && waited.elapsed() < patience.count()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error. Otherwise SIGPIPE would
        // end the whole test program.
        const ssize_t count = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            // Waits up to 10 ms for room in the socket, so the loop neither spins nor keeps the
            // event loop waiting for long.
            pollfd entry{fd, POLLOUT, 0};
            ::poll(&entry, 1, 10);
            continue;
        }
        if (count <= 0)
            return; // the helper closed while we sent: reading tells
        // A send may take only part of the bytes, and the next round goes on from here.
        sent += count;
    }
}

// Stops once enough messages have come, so closed then stays as it was even if the helper closes
// right after. More than the wanted number can be received, because each read is emptied of its
// complete frames.
void readUntil(int fd, int wanted, HelperExchange &exchange, std::chrono::milliseconds limit)
{
    HelperFrameReader reader;
    QElapsedTimer waited;
    waited.start();
    while (exchange.received.size() < wanted && waited.elapsed() < limit.count()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 10) <= 0)
            continue;
        std::array<char, 65536> buffer{};
        const ssize_t count = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Zero is the orderly end of the connection. Other errors, such as a reset, count as
        // closed too.
        if (count <= 0) {
            exchange.closed = true;
            return;
        }
        reader.append(QByteArrayView(buffer.data(), count));
        while (const std::optional<QJsonObject> message = reader.next())
            exchange.received.append(*message);
        // After a malformed frame the reader cannot find the next one, so reading ends as if the
        // connection had closed.
        if (reader.isBroken()) {
            exchange.closed = true;
            return;
        }
    }
}

// The keys have to match those that exchangeFromChild reads back in the parent process.
QJsonObject describe(const HelperExchange &exchange)
{
    QJsonArray received;
    for (const QJsonObject &message : exchange.received)
        received.append(message);
    return {{QStringLiteral("connected"), exchange.connected},
            {QStringLiteral("closed"), exchange.closed},
            {QStringLiteral("received"), received}};
}

// As the loader maps a library: the mapping stays until the process ends.
void mapExecutable(const char *path)
{
    // The mapping outlives the descriptor, which can be closed afterwards. An empty file ends the
    // child with 3, as mmap refuses a length of zero.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0
        || ::mmap(nullptr, std::size_t(status.st_size), PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0) == MAP_FAILED)
        std::_Exit(3);
    ::close(fd);
}

bool isTraced()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = status.readAll();
    const qsizetype field = text.indexOf("TracerPid:");
    // The label TracerPid: is 10 characters long, and what follows up to the line end is the id of
    // the tracer. An untraced process has 0 there.
    return field >= 0 && text.mid(field + 10, text.indexOf('\n', field) - field - 10).trimmed() != "0";
}

// A child of its own attaches to it, passes on every signal and ends with it.
void becomeTraced()
{
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    // Taken before the fork, so that the child knows which process to attach to.
    const pid_t traced = ::getpid();
    if (::fork() == 0) {
        // The tracer inherits the standard streams, and keeping them would hold open the pipes to
        // the program that started this one.
        for (int fd = 0; fd < 3; ++fd)
            ::close(fd);
        // PTRACE_SEIZE attaches without stopping the process, which can go on to its wait below.
        if (::ptrace(PTRACE_SEIZE, traced, nullptr, nullptr) != 0)
            std::_Exit(1);
        int status = 0;
        while (::waitpid(traced, &status, __WALL) == traced && WIFSTOPPED(status))
            ::ptrace(PTRACE_CONT, traced, nullptr, reinterpret_cast<void *>(std::intptr_t(WSTOPSIG(status))));
        std::_Exit(0);
    }
    QElapsedTimer waited;
    waited.start();
    // The exchange must not begin before the tracer is attached. If the fork or the attaching
    // failed, the wait runs out and the child ends with 3.
    while (!isTraced()) {
        if (waited.elapsed() > patience.count())
            std::_Exit(3);
        ::usleep(10'000);
    }
}

// --helper-client SOCKET MESSAGE [--wait] [--map FILE] [--traced]: one exchange, printed as one
// JSON line; with --wait, the child first prints "waiting" and reads a line.
void helperClientMode(int argc, char **argv)
{
    // Returning leaves the program to its normal start, as this is not a call for this mode.
    if (argc < 4 || std::strcmp(argv[1], "--helper-client") != 0)
        return;
    // Mapping and tracing are done before the child prints its waiting line, so both are in place
    // when the parent acts on it.
    for (int at = 4; at < argc; ++at) {
        if (std::strcmp(argv[at], "--map") == 0 && at + 1 < argc)
            mapExecutable(argv[++at]);
        else if (std::strcmp(argv[at], "--traced") == 0)
            becomeTraced();
    }
    // The option is recognised in this one position only, so exchangeFromChild has to put it
    // before the others.
    if (argc > 4 && std::strcmp(argv[4], "--wait") == 0) {
        std::puts("waiting");
        // Output to a pipe is buffered, and without the flush the parent would wait for a line
        // that never leaves the child.
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    }
    const QJsonObject message = QJsonDocument::fromJson(argv[3]).object();
    const HelperExchange exchange = exchangeWithHelper(QFile::decodeName(argv[2]), helperFrame(message));
    std::puts(QJsonDocument(describe(exchange)).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    // Leaves at once, without running destructors or flushing streams, hence the flush just
    // before.
    std::_Exit(0);
}

// Built during static initialisation, so the mode is registered before main runs.
const ChildModeRegistration registration(helperClientMode);

} // namespace

// Gives a connected descriptor that the caller has to close, or -1 when the path is too long or
// nobody accepts.
int connectToHelper(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    // An exact fit is refused as well, because the zeroed address has to keep one byte for the
    // closing zero. With the 108 bytes of Linux, the longest path is 107.
    if (std::size_t(encoded.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string helperMessagesText(const QList<QJsonObject> &messages)
{
    std::string text;
    for (const QJsonObject &message : messages)
        text += QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString() + '\n';
    return text;
}

QByteArray helperFrame(const QJsonObject &message)
{
    return HelperFrameReader::encode(message);
}

HelperExchange exchangeWithHelper(const QString &socket, const QByteArray &bytes, int wanted)
{
    const int fd = connectToHelper(socket);
    if (fd < 0)
        return {};
    HelperExchange exchange = exchangeOn(fd, bytes, wanted);
    ::close(fd);
    return exchange;
}

// Leaves the descriptor open, so a test can use one connection several times. Each call starts
// with a new frame reader, so part of a frame left over from one call is lost to the next.
HelperExchange exchangeOn(int fd, const QByteArray &bytes, int wanted, std::chrono::milliseconds limit)
{
    HelperExchange exchange;
    exchange.connected = true;
    sendAll(fd, bytes);
    readUntil(fd, wanted, exchange, limit);
    return exchange;
}

HelperExchange exchangeFromChild(const QString &executable, const QString &socket, const QJsonObject &message,
                                 const std::function<void()> &beforeConnecting, const ChildClientSetup &setup)
{
    QProcess child;
    QStringList arguments{QStringLiteral("--helper-client"), socket,
                          QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))};
    // Has to stay the first option, at argv[4], where the child looks for it.
    if (beforeConnecting)
        arguments << QStringLiteral("--wait");
    if (!setup.mapped.isEmpty())
        arguments << QStringLiteral("--map") << setup.mapped;
    if (setup.traced)
        arguments << QStringLiteral("--traced");
    if (!setup.environment.isEmpty()) {
        // Starts from the environment of the test, so the child keeps what it needs to run and
        // only the named variables change.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : setup.environment)
            environment.insert(name, value);
        child.setProcessEnvironment(environment);
    }
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(executable, arguments);
    if (!child.waitForStarted(int(patience.count())))
        return {};
    if (beforeConnecting) {
        // An early return here leaves the child running, and the QProcess destructor then kills
        // it.
        if (!eventually([&] { return child.canReadLine(); }) || child.readLine().trimmed() != "waiting")
            return {};
        beforeConnecting();
        // The child throws the text away. What it waits for is a complete line, so the line break
        // matters.
        child.write("go\n");
    }
    if (!eventually([&] { return child.state() == QProcess::NotRunning; }))
        return {};
    const QJsonObject printed = QJsonDocument::fromJson(child.readAllStandardOutput().trimmed()).object();
    // A child that ended without printing gives an empty object, which reads as not connected,
    // closed and without messages.
    HelperExchange exchange{
        printed.value(QStringLiteral("connected")).toBool(), {}, printed.value(QStringLiteral("closed")).toBool(true)};
    for (const QJsonValue received : printed.value(QStringLiteral("received")).toArray())
        exchange.received.append(received.toObject());
    return exchange;
}

} // namespace quillmoss::test
