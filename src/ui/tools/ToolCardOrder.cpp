/*
 * Parses and rewrites the stored strings for the card order and the collapsed cards. It holds no
 * state: each change starts from the string passed in and returns a new one, which the caller has
 * to store.
 */
#include "ui/tools/ToolCardOrder.h"

#include <QStringList>

#include <algorithm>

namespace quillmoss {

QList<ToolManagerID> ToolCardOrder::cardOrder(const QString &stored)
{
    QList<ToolManagerID> order;
    for (const QString &piece : stored.split(u',', Qt::SkipEmptyParts)) {
        const std::optional<ToolManagerID> manager = fromRawValue<ToolManagerID>(piece);
        if (manager && !order.contains(*manager))
            order.append(*manager);
    }
    // Managers the string leaves out follow in table order, so even an empty string gives a
    // complete order.
    for (const auto &[manager, raw] : EnumCases<ToolManagerID>::table) {
        if (!order.contains(manager))
            order.append(manager);
    }
    return order;
}

QSet<QString> ToolCardOrder::collapsed(const QString &stored)
{
    const QStringList pieces = stored.split(u',', Qt::SkipEmptyParts);
    return {pieces.cbegin(), pieces.cend()};
}

QString ToolCardOrder::toggledCollapsed(const QString &stored, ToolManagerID manager)
{
    QSet<QString> cards = collapsed(stored);
    const QString raw = rawValue(manager);
    // remove() returns false when the card was not collapsed, so one call both expands a card and
    // tells when to collapse it instead.
    if (!cards.remove(raw))
        cards.insert(raw);
    // A set has no fixed order; sorting makes the same cards always give the same string.
    QStringList sorted(cards.cbegin(), cards.cend());
    sorted.sort();
    return sorted.join(u',');
}

std::optional<QString> ToolCardOrder::moved(const QString &stored, const QList<ToolManagerID> &visible,
                                            ToolManagerID manager, int offset)
{
    const qsizetype index = visible.indexOf(manager);
    if (index < 0)
        return std::nullopt;
    const qsizetype target = index + offset;
    // An offset of 0 finds the manager itself and counts as no move.
    if (target < 0 || target >= visible.size() || visible.at(target) == manager)
        return std::nullopt;
    QList<ToolManagerID> order = cardOrder(stored);
    const qsizetype from = order.indexOf(manager);
    const qsizetype to = order.indexOf(visible.at(target));
    if (from < 0 || to < 0)
        return std::nullopt;
    // `to` was found before the removal, which lands the manager beyond its neighbour in both
    // directions, past any hidden ones between. In A,B,C with B hidden, moving A down removes
    // index 0 and inserts at 2, giving B,C,A; moving C up inserts at 0, giving C,A,B.
    order.removeAt(from);
    order.insert(to, manager);
    return joined(order);
}

QString ToolCardOrder::joined(const QList<ToolManagerID> &managers)
{
    QStringList raw;
    for (ToolManagerID manager : managers)
        raw.append(rawValue(manager));
    return raw.join(u',');
}

} // namespace quillmoss
