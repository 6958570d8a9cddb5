/*
 * Keeps images in a list ordered by last use, with a hash from key to list position so that a
 * lookup needs no walk. The list, the hash and the cost sum must change together, under m_mutex.
 */
#include "ui/foundation/IconCache.h"

#include <QMutexLocker>

namespace quillmoss {

IconCache::IconCache(int countLimit, qint64 costLimit)
    : m_countLimit(countLimit)
    , m_costLimit(costLimit)
{}

std::optional<QImage> IconCache::image(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return std::nullopt;
    // Splicing relinks the node without copying it, so the iterator in m_index stays valid.
    m_order.splice(m_order.begin(), m_order, *found);
    return m_order.front().image;
}

void IconCache::insert(const QString &key, const QImage &image, qint64 cost)
{
    QMutexLocker lock(&m_mutex);
    if (const auto found = m_index.constFind(key); found != m_index.constEnd())
        removeLocked(*found);
    if (cost > m_costLimit || m_countLimit < 1)
        return;
    // With a limit of 100 and costs 40 and 50 held, the 50 being older, a new 30 evicts only the
    // 50.
    while (!m_order.empty() && (int(m_order.size()) >= m_countLimit || m_cost + cost > m_costLimit))
        removeLocked(std::prev(m_order.end()));
    m_order.push_front(Entry{key, image, cost});
    m_index.insert(key, m_order.begin());
    m_cost += cost;
}

int IconCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_order.size());
}

qint64 IconCache::totalCost() const
{
    QMutexLocker lock(&m_mutex);
    return m_cost;
}

// The caller holds the mutex. The list node goes last because its key is still read for the hash.
void IconCache::removeLocked(Order::iterator entry)
{
    m_cost -= entry->cost;
    m_index.remove(entry->key);
    m_order.erase(entry);
}

} // namespace quillmoss
