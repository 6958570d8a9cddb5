#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>
#include <optional>

namespace quillmoss {

// The app icons drawn so far, by key, at most `countLimit` of them and `costLimit` bytes of
// bitmaps; the least recently used goes first when a new one would pass either limit. Only the
// icon renderer stores into it; views peek at it. Safe from any thread: image providers may be
// asked from Qt Quick's loader threads.
class IconCache
{
public:
    static constexpr int defaultCountLimit = 160;
    static constexpr qint64 defaultCostLimit = 12'582'912;

    explicit IconCache(int countLimit = defaultCountLimit, qint64 costLimit = defaultCostLimit);

    // A hit counts as a use.
    std::optional<QImage> image(const QString &key);
    // Replaces what `key` held. An image that alone costs more than the limit is not kept.
    void insert(const QString &key, const QImage &image, qint64 cost);

    int count() const;
    qint64 totalCost() const;

private:
    struct Entry {
        QString key;
        QImage image;
        qint64 cost;
    };
    using Order = std::list<Entry>;

    void removeLocked(Order::iterator entry);

    const int m_countLimit;
    const qint64 m_costLimit;
    mutable QMutex m_mutex;
    // Most recently used first.
    Order m_order;
    QHash<QString, Order::iterator> m_index;
    qint64 m_cost = 0;
};

} // namespace quillmoss
