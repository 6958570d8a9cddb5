/*
 * Lays visible child items out left to right in wrapped lines. Changes to the spacings, the
 * children, their implicit sizes or the row's width only call polish(), so several of them before
 * the next frame share one layout. updatePolish then measures and places the children at their
 * implicit sizes.
 */
#include "ui/detail/WrappingRow.h"

#include "ui/detail/WrappingLines.h"

namespace quillmoss {

WrappingRow::WrappingRow(QQuickItem *parent)
    : QQuickItem(parent)
{}

void WrappingRow::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    polish();
}

void WrappingRow::setLineSpacing(qreal lineSpacing)
{
    if (qFuzzyCompare(m_lineSpacing, lineSpacing))
        return;
    m_lineSpacing = lineSpacing;
    emit lineSpacingChanged();
    polish();
}

void WrappingRow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *child = data.item;
        // Implicit sizes are watched rather than actual ones, because updatePolish sets the actual
        // sizes itself.
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A child that has left must no longer schedule layouts here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void WrappingRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Lines break by width alone, so a new height needs no layout.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void WrappingRow::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

QList<QQuickItem *> WrappingRow::laidOut() const
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : childItems()) {
        // A Repeater stands among the children it makes but takes no place of its own.
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            items.append(child);
    }
    return items;
}

void WrappingRow::updatePolish()
{
    const QList<QQuickItem *> items = laidOut();
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (QQuickItem *item : items)
        sizes.append({item->implicitWidth(), item->implicitHeight()});
    // The implicit width is that of all children on one line, so it does not depend on width(). It
    // is set first because width() follows it when no explicit width was given, and the two calls
    // after it break lines at width().
    setImplicitWidth(measureWrapped(sizes, std::nullopt, m_spacing, m_lineSpacing).width());
    setImplicitHeight(measureWrapped(sizes, width(), m_spacing, m_lineSpacing).height());
    const QList<QPointF> places = placeWrapped(sizes, width(), m_spacing, m_lineSpacing);
    for (int index = 0; index < items.size(); ++index) {
        items[index]->setPosition(places[index]);
        items[index]->setSize(sizes[index]);
    }
}

} // namespace quillmoss
