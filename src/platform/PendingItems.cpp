/*
 * Counts, under one process-wide mutex, the live marks of each cleaned path. A Mark adds one when
 * made and takes it off when destroyed; contains asks whether the path still has an entry.
 */
#include "platform/PendingItems.h"

#include <QDir>
#include <QHash>

#include <mutex>
#include <utility>

namespace quillmoss {

namespace {

struct Pending {
    std::mutex mutex;
    // A count, so two marks of one path (which UUID names make unlikely) end independently.
    QHash<QString, int> paths;
};

Pending &pending()
{
    static Pending shared;
    return shared;
}

} // namespace

PendingItems::Mark::Mark(QString path)
    : m_path(QDir::cleanPath(path))
{
    Pending &items = pending();
    const std::lock_guard lock(items.mutex);
    ++items.paths[m_path];
}

// The emptied source skips the decrement in its destructor, so the moved mark is counted once.
PendingItems::Mark::Mark(Mark &&other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
{}

PendingItems::Mark::~Mark()
{
    if (m_path.isEmpty())
        return;
    Pending &items = pending();
    const std::lock_guard lock(items.mutex);
    const auto found = items.paths.find(m_path);
    // Two marks of one path go 2, 1, erased: contains looks for the key, so no zero count may
    // stay.
    if (found != items.paths.end() && --found.value() <= 0)
        items.paths.erase(found);
}

bool PendingItems::contains(const QString &path)
{
    Pending &items = pending();
    const std::lock_guard lock(items.mutex);
    return items.paths.contains(QDir::cleanPath(path));
}

} // namespace quillmoss
