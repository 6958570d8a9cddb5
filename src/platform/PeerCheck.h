#pragma once

#include <QByteArray>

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

// The peer that passed, as it was checked.
struct CheckedPeer {
    pid_t pid = 0;
    // The process that started the peer (the `sudo` asking for a password, say).
    pid_t parent = 0;
};

// The one check every Unix-socket exchange of the program makes of its peer, on both ends:
// the kernel's record of who connected (or who listens), then that process's executable and
// ancestry read through its process folder, opened once. Anything that cannot be read or
// does not match refuses: there is no partial pass.
class PeerCheck
{
public:
    static std::optional<CheckedPeer> verify(int socket, const PeerRequirement &requirement);
};

} // namespace quillmoss
