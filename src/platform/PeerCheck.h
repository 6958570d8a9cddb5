#pragma once

#include "core/Result.h"
#include "platform/PeerRefusal.h"
#include "platform/TrustStore.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// Who may be at the other end of a local socket before a word is said to it.
struct PeerRequirement {
    // The user the peer must run as.
    uid_t uid = 0;
    // The file the peer must run, links resolved; it must exist.
    QByteArray executable;
    // When set, the peer must be this process or descend from it, at most `generations`
    // parents up.
    std::optional<pid_t> ancestor;
    int generations = 15;
};

// What a privileged listener asks of a peer that may be any user: the code it runs. The
// peer's executable must be the main executable of an app bundle whose seal is valid and
// satisfies `requirement`, or, when `executable` is set, exactly that file; either way the
// process must run the very file that was checked (same device and inode), and nothing else:
// no loader variable in what it was started with, no code mapped from outside its bundle (or
// that file) and the system's library folders, no tracer (PeerLoadedCode).
struct PeerCodeRequirement {
    QString requirement;
    TrustStore trustStore = TrustStore::system();
    std::optional<QByteArray> executable = std::nullopt;
    // How long the check may read the peer's bundle; the app's own bundle is read many times
    // over in it.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
};

// The peer that passed, as it was checked.
struct CheckedPeer {
    pid_t pid = 0;
    // The process that started the peer (the `sudo` asking for a password, say).
    pid_t parent = 0;
    // The peer's effective user, as the kernel recorded it when it connected.
    uid_t uid = 0;
};

// The one check every Unix-socket exchange of the program makes of its peer, on both ends:
// the kernel's record of who connected (or who listens), then that process's executable and
// ancestry read through its process folder, opened once. Anything that cannot be read or
// does not match refuses, with the reason: there is no partial pass.
class PeerCheck
{
public:
    static Result<CheckedPeer, PeerRefusal> verify(int socket, const PeerRequirement &requirement);
    // The check by code: any user passes it, so the caller learns who connected from the
    // answer. The seal is checked here (RunningCodeCheck), which can read the whole bundle
    // for up to the requirement's time limit: run it off a thread that serves others.
    static Result<CheckedPeer, PeerRefusal> verify(int socket, const PeerCodeRequirement &requirement);

    // The user the kernel recorded for the peer when it connected; nothing when it can't tell.
    // Only the user: who it is gets checked by verify.
    static std::optional<uid_t> connectedUser(int socket);
};

} // namespace quillmoss
