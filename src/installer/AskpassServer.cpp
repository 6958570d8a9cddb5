#include "installer/AskpassServer.h"

#include "core/AtomicFile.h"
#include "core/FileTree.h"
#include "core/SocketTransfer.h"
#include "core/TemporaryFolder.h"
#include "installer/InstallerLog.h"
#include "platform/PeerCheck.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// A socket's path must fit its address; a temporary folder with a long path gives way to the
// system's own.
constexpr qsizetype longestBaseFolder = 60;
const QString fallbackBaseFolder = QStringLiteral("/tmp");

using Failure = AskpassServer::Failure;

QString baseFolder()
{
    const QString temporary = temporaryFolder();
    if (temporary.toUtf8().size() > longestBaseFolder)
        return fallbackBaseFolder;
    return temporary;
}

// One single-quoted shell word: an inner quote closes the word, is given in double quotes and
// opens it again.
QString shellQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\"'\"'"));
    return u'\'' + quoted + u'\'';
}

Result<FileDescriptor, int> listeningSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (std::size_t(encoded.size()) >= sizeof address.sun_path)
        return fail(int(ENAMETOOLONG));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());

    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen())
        return fail(int(errno));
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(encoded.constData(), 0600) != 0 || ::listen(socket.get(), 4) != 0)
        return fail(int(errno));
    const int flags = ::fcntl(socket.get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return fail(int(errno));
    return socket;
}

bool sendByte(int socket, char value)
{
    return ::send(socket, &value, 1, MSG_NOSIGNAL) == 1;
}

void reply(const SecretPointer &answer, int socket)
{
    const bool answered = answer && answer->withBytes([socket](std::span<const char> bytes) {
        if (sendByte(socket, 1))
            SocketTransfer::sendAll(socket, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    });
    if (!answered)
        sendByte(socket, 0);
}

QCoro::Task<void> answer(std::shared_ptr<AskpassSession> session, QString appName, qint32 request,
                         std::shared_ptr<FileDescriptor> connection, CancelToken cancel)
{
    const SecretPointer password = co_await session->password(request, appName, cancel);
    reply(password, connection->get());
    connection->close();
}

} // namespace

QString AskpassServer::Failure::description() const
{
    switch (kind) {
    case Case::socket:
        return QStringLiteral("The askpass socket could not be set up: %1 (errno %2).")
            .arg(QString::fromLocal8Bit(std::strerror(code)))
            .arg(code);
    case Case::folder:
        return QStringLiteral("The askpass folder could not be created.");
    case Case::script:
        return QStringLiteral("The askpass script could not be written.");
    }
    return {};
}

QByteArray AskpassServer::scriptText(const QString &executable, const QString &socketPath)
{
    const QString text = QStringLiteral("#!/bin/sh\nexec ") + shellQuoted(executable)
                         + QStringLiteral(" --quillmoss-askpass ") + shellQuoted(socketPath) + u'\n';
    return text.toUtf8();
}

Result<std::unique_ptr<AskpassServer>, AskpassServer::Failure>
AskpassServer::start(std::shared_ptr<AskpassSession> session, QString appName, std::optional<QString> executable)
{
    if (!executable || executable->isEmpty())
        return fail(Failure{Failure::Case::script});

    QByteArray folderTemplate = QFile::encodeName(baseFolder() + QStringLiteral("/quillmoss-askpass.XXXXXX"));
    if (::mkdtemp(folderTemplate.data()) == nullptr)
        return fail(Failure{Failure::Case::folder});
    const QString folder = QFile::decodeName(folderTemplate);
    auto removeFolder = [&folder] { FileTree::removeItem(folder); };
    if (::chmod(folderTemplate.constData(), 0700) != 0) {
        removeFolder();
        return fail(Failure{Failure::Case::folder});
    }

    const QString socketPath = folder + QStringLiteral("/s");
    Result<FileDescriptor, int> listening = listeningSocket(socketPath);
    if (!listening) {
        removeFolder();
        return fail(Failure{Failure::Case::socket, listening.error()});
    }

    const QString script = folder + QStringLiteral("/askpass");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!AtomicFile::write(script, scriptText(*executable, socketPath), AtomicFile::Folder::MustExist, ownerOnly)) {
        listening->close();
        removeFolder();
        return fail(Failure{Failure::Case::script});
    }

    return std::unique_ptr<AskpassServer>(new AskpassServer(std::move(*listening), folder, socketPath, script,
                                                            std::move(session), std::move(appName), *executable));
}

AskpassServer::AskpassServer(FileDescriptor listening, QString folder, QString socketPath, QString script,
                             std::shared_ptr<AskpassSession> session, QString appName, QString executable)
    : m_script(std::move(script))
    , m_folder(std::move(folder))
    , m_socketPath(std::move(socketPath))
    , m_session(std::move(session))
    , m_appName(std::move(appName))
    , m_executable(std::move(executable))
    , m_listening(std::move(listening))
    , m_notifier(new QSocketNotifier(m_listening.get(), QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &AskpassServer::acceptConnection);
}

AskpassServer::~AskpassServer()
{
    stop();
}

void AskpassServer::setAncestor(pid_t brew)
{
    std::lock_guard lock(m_mutex);
    m_state.ancestor = brew;
}

void AskpassServer::acceptConnection()
{
    // A blocking connection: the answer is a few bytes, written whole.
    FileDescriptor connection(::accept4(m_listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.isOpen())
        return;

    std::optional<pid_t> ancestor;
    {
        std::lock_guard lock(m_mutex);
        if (!m_state.stopped)
            ancestor = m_state.ancestor;
    }
    const Result<CheckedPeer, PeerRefusal> peer =
        ancestor ? PeerCheck::verify(connection.get(), {::getuid(), QFile::encodeName(m_executable), ancestor})
                 : Result<CheckedPeer, PeerRefusal>(fail(PeerRefusal::wrongProgram));
    if (!peer) {
        qCCritical(lcAskpass).noquote() << "Askpass: refused a connection that isn't this run's own askpass:"
                                        << describe(peer.error());
        sendByte(connection.get(), 0);
        return;
    }

    // The sudo that ran the client names the request: it asks again after a wrong password.
    const qint32 request = peer->parent;
    qCDebug(lcAskpass) << "Askpass: answering a request of process" << request;
    auto shared = std::make_shared<FileDescriptor>(std::move(connection));
    TaskHandle task =
        TaskHandle::start([session = m_session, appName = m_appName, request, shared](CancelToken cancel) {
            return answer(session, appName, request, shared, std::move(cancel));
        });
    std::lock_guard lock(m_mutex);
    if (m_state.stopped)
        task.cancel();
    else
        m_state.tasks.append(task);
}

void AskpassServer::stop()
{
    QList<TaskHandle> tasks;
    {
        std::lock_guard lock(m_mutex);
        if (m_state.stopped)
            return;
        m_state.stopped = true;
        tasks = std::exchange(m_state.tasks, {});
    }
    m_notifier->setEnabled(false);
    m_listening.close();
    for (const TaskHandle &task : tasks)
        task.cancel();
    FileTree::removeItem(m_folder);
}

} // namespace quillmoss
