/*
 * Puts a helper socket under load from a second process that keeps many connections open at once.
 * The constructor starts a copy of the test program with --helper-attack; the mode registered here
 * takes over in that copy, connects, sends and prints one line. In the parent, holds() waits for
 * that line and compares its count with the number asked for. The copy then blocks on its input,
 * so its connections last until the destructor kills it or its input closes.
 */
#include "HelperAttacker.h"

#include "HelperTransportClient.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace quillmoss::test {

namespace {

constexpr uid_t nobody = 65534;

// --helper-attack SOCKET COUNT MESSAGE: prints "holding N" once N connections are made, each
// with MESSAGE sent, and holds them until its input ends.
void attackMode(int argc, char **argv)
{
    if (argc < 5 || std::strcmp(argv[1], "--helper-attack") != 0)
        return;
    const QString socket = QFile::decodeName(argv[2]);
    const int wanted = std::atoi(argv[3]);
    const QByteArray frame = helperFrame(QJsonDocument::fromJson(argv[4]).object());
    // Descriptors are neither stored nor closed: they stay open until the process exits, which is
    // what holds the connections. A failed connect ends the loop early, so 64 wanted and 40 made
    // prints "holding 40", which holds() turns into false.
    int held = 0;
    for (; held < wanted; ++held) {
        const int fd = connectToHelper(socket);
        if (fd < 0)
            break;
        // The helper reads nothing before its check; a frame this small fits the buffer.
        (void)::send(fd, frame.constData(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    std::printf("holding %d\n", held);
    // Standard output is a pipe here and so fully buffered: without the flush the line would stay
    // in the buffer while getline blocks.
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    std::_Exit(0);
}

const ChildModeRegistration registration(attackMode);

} // namespace

HelperAttacker::HelperAttacker(const QString &executable, const QString &socket, int connections,
                               const QJsonObject &message)
    : m_connections(connections)
{
    QStringList arguments{QStringLiteral("--helper-attack"), socket, QString::number(connections),
                          QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))};
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!isAnotherUser()) {
        m_process.start(executable, arguments);
        return;
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Nothing was started, so holds() returns false at waitForStarted.
    if (setpriv.isEmpty())
        return;
    const QString id = QString::number(nobody);
    // setpriv replaces itself with the program, so killing m_process reaches the copy directly.
    // Clearing the groups drops the supplementary ones inherited from root.
    m_process.start(setpriv, QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                         QStringLiteral("--clear-groups"), QStringLiteral("--"), executable}
                                 + arguments);
}

HelperAttacker::~HelperAttacker()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool HelperAttacker::isAnotherUser()
{
    return ::geteuid() == 0;
}

bool HelperAttacker::holds()
{
    if (!m_process.waitForStarted(int(patience.count())))
        return false;
    // The end of the process also ends the wait, so a copy that dies early does not cost the whole
    // patience.
    if (!eventually([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }))
        return false;
    return m_process.readLine().trimmed() == "holding " + QByteArray::number(m_connections);
}

} // namespace quillmoss::test
