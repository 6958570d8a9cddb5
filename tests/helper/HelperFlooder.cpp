#include "HelperFlooder.h"

#include "HelperTransportClient.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmoss::test {

namespace {

// Long enough for a helper that keeps reading to take every frame on a loaded machine; short
// enough that a helper stuck on this client is let go within the test's patience.
constexpr int sendingLimit = 5'000;
constexpr int holdingLimit = 10'000;

// Sends `frame` `wanted` times (0: without end) and says how that ended.
QByteArray flood(int fd, const QByteArray &frame, int wanted)
{
    QElapsedTimer elapsed;
    elapsed.start();
    int frames = 0;
    qsizetype offset = 0;
    while (wanted == 0 || frames < wanted) {
        const ssize_t count = ::send(fd, frame.constData() + offset, frame.size() - offset, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN) {
            pollfd entry{fd, POLLOUT, 0};
            const int left = sendingLimit - int(elapsed.elapsed());
            if (left <= 0 || ::poll(&entry, 1, left) == 0)
                return "stalled " + QByteArray::number(frames);
            continue;
        }
        if (count <= 0)
            return "closed " + QByteArray::number(frames);
        offset += count;
        if (offset == frame.size()) {
            offset = 0;
            ++frames;
        }
    }
    return "sent " + QByteArray::number(frames);
}

// --helper-flood SOCKET FRAMES MESSAGE: prints how its sending ended, then holds the
// connection until its input ends or the holding limit has passed.
void floodMode(int argc, char **argv)
{
    if (argc < 5 || std::strcmp(argv[1], "--helper-flood") != 0)
        return;
    const int fd = connectToHelper(QFile::decodeName(argv[2]));
    if (fd < 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
        std::_Exit(1);
    const QByteArray ended = flood(fd, helperFrame(QJsonDocument::fromJson(argv[4]).object()), std::atoi(argv[3]));
    std::printf("%s\n", ended.constData());
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    ::poll(&input, 1, holdingLimit);
    std::_Exit(0);
}

const ChildModeRegistration registration(floodMode);

} // namespace

HelperFlooder::HelperFlooder(const QString &executable, const QString &socket, int frames, const QJsonObject &message)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(executable, {QStringLiteral("--helper-flood"), socket, QString::number(frames),
                                 QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))});
}

HelperFlooder::~HelperFlooder()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QByteArray HelperFlooder::outcome()
{
    if (!m_process.waitForStarted(int(patience.count())))
        return {};
    if (!eventually([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }))
        return {};
    return m_process.readLine().trimmed();
}

} // namespace quillmoss::test
