#pragma once

#include "core/FileDescriptor.h"

#include <deque>
#include <map>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// How many connections wait for their peer check, how many checks run at once, and how many
// connections that passed are served.
struct PeerCheckLimits {
    // Connections of one user waiting while one of theirs is checked; more are closed.
    int waitingPerUser = 8;
    // Checks in flight for all users together.
    int checking = 4;
    // Connections of one user served at once. The app opens one for each call, and runs a few
    // calls at a time; each connection costs the helper descriptors, which one user must not
    // take from all the others.
    int admittedPerUser = 16;
};

// The connections waiting for their peer check, by the user the kernel recorded for them. A
// user has at most one check in flight and a few connections waiting behind it, and users take
// turns for the few checks that run at once. So whatever one user sends costs the others at
// most a turn, and holding many connections open gets that user no more than its waiting room
// and its share of connections served. Main thread only.
class PeerCheckQueue
{
public:
    struct Turn {
        uid_t uid = 0;
        FileDescriptor client;
    };

    explicit PeerCheckQueue(PeerCheckLimits limits = {});

    // Takes a connection of `uid` to wait for its turn. False when that user's waiting room is
    // full: the caller closes the connection.
    bool enqueue(uid_t uid, FileDescriptor client);

    // The connection whose check starts now, if a check may start; it counts as in flight
    // until finished() is told of its user.
    std::optional<Turn> next();

    // The check of `uid`'s connection in flight has ended.
    void finished(uid_t uid);

    // Whether one more connection of `uid` may be served.
    bool hasRoomFor(uid_t uid) const;
    // A connection of `uid` passed its check and is served from now on, until left() is told.
    // False, and nothing counted, when that user's share is taken: the caller closes it.
    bool admit(uid_t uid);
    void left(uid_t uid);

private:
    struct User {
        bool checking = false;
        std::deque<FileDescriptor> waiting;
        int admitted = 0;

        bool isIdle() const { return !checking && waiting.empty() && admitted == 0; }
    };

    void forgetIfIdle(uid_t uid);

    PeerCheckLimits m_limits;
    std::map<uid_t, User> m_users;
    int m_checking = 0;
    // The user who was given the last turn: the next turn goes to the next user after them.
    std::optional<uid_t> m_lastTurn;
};

} // namespace quillmoss
