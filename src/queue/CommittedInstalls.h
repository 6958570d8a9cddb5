#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <mutex>

namespace quillmoss {

// The apps whose install has passed its point of no return: such a job can no longer be
// cancelled, its watchdog allows it longer, and no data job may touch the app meanwhile.
// Written from the installer's threads and read on the main thread; every call takes the lock
// for its one step and holds nothing else.
//
// Only the open job of an app may mark it: an installer that reports after its job ended (an
// App Store install that outlived its cancel) would otherwise hold the app marked for good.
class CommittedInstalls
{
public:
    using Job = quint64;

    // Starts a job of `id`, which from now on is the only one whose reports count.
    Job open(const QString &id);
    // Marks `id` while `job` is still its open job; a later report changes nothing.
    void commit(const QString &id, Job job);
    // Ends `job`, unmarking `id`; answers whether the job had passed its point of no return.
    bool close(const QString &id, Job job);
    bool contains(const QString &id) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, Job> m_open;
    QSet<QString> m_ids;
    Job m_last = 0;
};

} // namespace quillmoss
