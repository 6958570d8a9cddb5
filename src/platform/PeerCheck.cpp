#include "platform/PeerCheck.h"

#include "core/OutOfDescriptors.h"
#include "platform/BundleExecutable.h"
#include "platform/CodeRequirement.h"
#include "platform/EnclosingAppBundle.h"
#include "platform/PeerLoadedCode.h"
#include "platform/ProcessEntry.h"
#include "platform/RunningCodeCheck.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

std::optional<ucred> peerCredentials(int socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    if (credentials.pid <= 0)
        return std::nullopt;
    return credentials;
}

// The peer's process folder is opened after the kernel named its number. Had the peer ended
// before that, the number could already belong to another process; but then its end of the
// connection is closed, which this tells.
bool stillConnected(int socket)
{
    pollfd entry{socket, POLLRDHUP, 0};
    if (::poll(&entry, 1, 0) < 0)
        return false;
    return (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) == 0;
}

bool descends(const ProcessEntry &peer, pid_t parent, pid_t ancestor, int generations)
{
    // The peer and each of its `generations` nearest ancestors are compared; a chain still open
    // after that is refused.
    pid_t pid = peer.pid();
    std::optional<pid_t> next = parent;
    for (int step = 0; step <= generations; ++step) {
        if (pid == ancestor)
            return true;
        if (pid < 2)
            return false;
        if (step > 0) {
            const std::optional<ProcessEntry> entry = ProcessEntry::open(pid);
            next = entry ? entry->parent() : std::nullopt;
        }
        if (!next || *next < 1)
            return false;
        pid = *next;
    }
    return false;
}

// Whether `path` (links followed) is the file `running` names.
bool isFile(const QString &path, const ProcessEntry::FileIdentity &running)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return ProcessEntry::FileIdentity{status.st_dev, status.st_ino} == running;
}

// The app is the bundle around the file the peer runs, and the peer must be that bundle's own
// executable; nothing when it is not.
std::optional<QString> appBundle(const QByteArray &executable, const ProcessEntry::FileIdentity &running)
{
    std::optional<QString> bundle = enclosingAppBundle(QFileInfo(QFile::decodeName(executable)).absolutePath());
    const std::optional<QString> main = bundle ? bundleExecutable(*bundle) : std::nullopt;
    if (!main || !isFile(*main, running))
        return std::nullopt;
    return bundle;
}

// The file is checked before and after its seal, so that what was checked is what runs.
Result<void, PeerRefusal> checkSeal(const QString &bundle, const ProcessEntry::FileIdentity &running,
                                    const PeerCodeRequirement &requirement, const Deadline &deadline)
{
    const std::optional<QString> main = bundleExecutable(bundle);
    if (!main || !isFile(*main, running))
        return fail(PeerRefusal::notAnApp);
    const std::optional<CodeRequirement> parsed = CodeRequirement::parse(requirement.requirement);
    if (!parsed)
        return fail(PeerRefusal::requirementNotMet);
    Result<void, PeerRefusal> sealed =
        RunningCodeCheck::check(bundle, *main, running, *parsed, requirement.trustStore, deadline);
    if (sealed && !isFile(*main, running))
        return fail(PeerRefusal::executableNotSealed);
    return sealed;
}

// The peer runs the file asked for: the sealed app's executable, or the one file named. What
// else runs in it is read around the seal's check.
Result<void, PeerRefusal> checkCode(const ProcessEntry &peer, const QByteArray &executable,
                                    const ProcessEntry::FileIdentity &running, const PeerCodeRequirement &requirement,
                                    const Deadline &deadline)
{
    std::optional<QString> bundle;
    if (requirement.executable) {
        if (!isFile(QFile::decodeName(*requirement.executable), running))
            return fail(PeerRefusal::wrongProgram);
    } else {
        bundle = appBundle(executable, running);
        if (!bundle)
            return fail(PeerRefusal::notAnApp);
    }
    PeerLoadedCode loaded(bundle, running);
    if (Result<void, PeerRefusal> before = loaded.before(peer); !before)
        return before;
    if (bundle) {
        if (Result<void, PeerRefusal> sealed = checkSeal(*bundle, running, requirement, deadline); !sealed)
            return sealed;
    }
    return loaded.after(peer);
}

// A read of the peer's process folder that failed for want of descriptors says nothing of the
// peer; any other failure of it is the peer's.
PeerRefusal unlessOutOfDescriptors(PeerRefusal refusal)
{
    return isOutOfDescriptors(errno) ? PeerRefusal::outOfDescriptors : refusal;
}

// The kernel shows the file a process runs only to its own user and to root. A root peer
// proves itself by its credentials, which no other user can take on; the path it was started
// by (the service manager starts the helper by its full path) tells it from other root
// programs.
std::optional<QByteArray> runningFile(const ProcessEntry &peer, uid_t peerUid)
{
    if (peerUid == 0 && ::geteuid() != 0)
        return peer.firstArgument();
    return peer.executablePath();
}

} // namespace

Result<CheckedPeer, PeerRefusal> PeerCheck::verify(int socket, const PeerCodeRequirement &requirement)
{
    const Deadline deadline = Deadline::after(requirement.timeLimit);
    const std::optional<ucred> credentials = peerCredentials(socket);
    if (!credentials)
        return fail(PeerRefusal::unknownPeer);
    errno = 0;
    const std::optional<ProcessEntry> peer = ProcessEntry::open(credentials->pid);
    const std::optional<quint64> started = peer ? peer->startTime() : std::nullopt;
    if (!started && isOutOfDescriptors(errno))
        return fail(PeerRefusal::outOfDescriptors);
    if (!peer || !started || !stillConnected(socket))
        return fail(PeerRefusal::peerGone);
    const std::optional<QByteArray> executable = peer->executablePath();
    const std::optional<ProcessEntry::FileIdentity> running = peer->executableFile();
    const std::optional<pid_t> parent = peer->parent();
    if (!parent && isOutOfDescriptors(errno))
        return fail(PeerRefusal::outOfDescriptors);
    if (!executable || !running || !parent || *parent <= 0)
        return fail(PeerRefusal::unreadablePeer);

    errno = 0;
    if (Result<void, PeerRefusal> code = checkCode(*peer, *executable, *running, requirement, deadline); !code)
        return fail(code.error() == PeerRefusal::unreadablePeer ? unlessOutOfDescriptors(code.error()) : code.error());
    // Every read above was of the process that connected only if it still runs, from its start.
    errno = 0;
    const std::optional<quint64> stillStarted = peer->startTime();
    if (!stillStarted)
        return fail(unlessOutOfDescriptors(PeerRefusal::peerGone));
    if (stillStarted != started || !stillConnected(socket))
        return fail(PeerRefusal::peerGone);
    return CheckedPeer{peer->pid(), *parent, credentials->uid};
}

Result<CheckedPeer, PeerRefusal> PeerCheck::verify(int socket, const PeerRequirement &requirement)
{
    const std::optional<ucred> credentials = peerCredentials(socket);
    if (!credentials)
        return fail(PeerRefusal::unknownPeer);
    if (credentials->uid != requirement.uid)
        return fail(PeerRefusal::wrongUser);

    const std::optional<ProcessEntry> peer = ProcessEntry::open(credentials->pid);
    if (!peer || !stillConnected(socket))
        return fail(PeerRefusal::peerGone);

    const std::optional<QByteArray> executable = runningFile(*peer, credentials->uid);
    const std::optional<pid_t> parent = peer->parent();
    if (!executable || !parent || *parent <= 0)
        return fail(PeerRefusal::unreadablePeer);
    if (requirement.executable.isEmpty() || *executable != requirement.executable
        || !QFileInfo::exists(QFile::decodeName(requirement.executable)))
        return fail(PeerRefusal::wrongProgram);
    if (requirement.ancestor && !descends(*peer, *parent, *requirement.ancestor, requirement.generations))
        return fail(PeerRefusal::wrongProgram);
    return CheckedPeer{peer->pid(), *parent, credentials->uid};
}

std::optional<uid_t> PeerCheck::connectedUser(int socket)
{
    const std::optional<ucred> credentials = peerCredentials(socket);
    if (!credentials)
        return std::nullopt;
    return credentials->uid;
}

} // namespace quillmoss
