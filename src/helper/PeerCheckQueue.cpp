/*
 * Shares a few peer checks fairly among users and counts the connections served for each. A
 * connection goes from enqueue() through next() to finished(), and one that passed is counted from
 * admit() to left(). A user's entry lives while it has a check, a waiting connection or a served
 * one.
 */
#include "helper/PeerCheckQueue.h"

namespace quillmoss {

PeerCheckQueue::PeerCheckQueue(PeerCheckLimits limits)
    : m_limits(limits)
{}

bool PeerCheckQueue::enqueue(uid_t uid, FileDescriptor client)
{
    User &user = m_users[uid];
    if (qsizetype(user.waiting.size()) >= qsizetype(m_limits.waitingPerUser)) {
        // The lookup above creates an entry for a new user; with a waiting room of zero it would
        // stay behind idle.
        forgetIfIdle(uid);
        return false;
    }
    user.waiting.push_back(std::move(client));
    return true;
}

std::optional<PeerCheckQueue::Turn> PeerCheckQueue::next()
{
    if (m_checking >= m_limits.checking || m_users.empty())
        return std::nullopt;
    // Round the users once, starting after the one last served.
    auto start = m_lastTurn ? m_users.upper_bound(*m_lastTurn) : m_users.begin();
    // With users 501, 502 and 503 and the last turn at 502, the round looks at 503, 501 and then
    // 502. Starting by upper_bound also works when the last user's entry is gone.
    for (std::size_t looked = 0; looked < m_users.size(); ++looked, ++start) {
        if (start == m_users.end())
            start = m_users.begin();
        User &user = start->second;
        if (user.checking || user.waiting.empty())
            continue;
        Turn turn{start->first, std::move(user.waiting.front())};
        user.waiting.pop_front();
        user.checking = true;
        ++m_checking;
        m_lastTurn = turn.uid;
        return turn;
    }
    return std::nullopt;
}

void PeerCheckQueue::finished(uid_t uid)
{
    // A report with no check in flight is ignored, so m_checking stays equal to the number of
    // users marked as checking.
    const auto found = m_users.find(uid);
    if (found == m_users.end() || !found->second.checking)
        return;
    found->second.checking = false;
    --m_checking;
    forgetIfIdle(uid);
}

bool PeerCheckQueue::hasRoomFor(uid_t uid) const
{
    const auto found = m_users.find(uid);
    return found == m_users.end() || found->second.admitted < m_limits.admittedPerUser;
}

bool PeerCheckQueue::admit(uid_t uid)
{
    if (!hasRoomFor(uid))
        return false;
    ++m_users[uid].admitted;
    return true;
}

void PeerCheckQueue::left(uid_t uid)
{
    const auto found = m_users.find(uid);
    if (found == m_users.end() || found->second.admitted == 0)
        return;
    --found->second.admitted;
    forgetIfIdle(uid);
}

// Erases the entry, so a reference to it must not be used after this call.
void PeerCheckQueue::forgetIfIdle(uid_t uid)
{
    const auto found = m_users.find(uid);
    if (found != m_users.end() && found->second.isIdle())
        m_users.erase(found);
}

} // namespace quillmoss
