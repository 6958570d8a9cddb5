#pragma once

#include <QSet>
#include <QString>

#include <mutex>

namespace quillmoss {

// The apps whose install has passed its point of no return: such a job can no longer be
// cancelled, its watchdog allows it longer, and no data job may touch the app meanwhile.
// Written from the installer's threads and read on the main thread; every call takes the lock
// for its one step and holds nothing else.
class CommittedInstalls
{
public:
    void insert(const QString &id);
    void remove(const QString &id);
    bool contains(const QString &id) const;

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_ids;
};

} // namespace quillmoss
