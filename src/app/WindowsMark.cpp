/*
 * Paints a mark in one colour as a Qt Quick item, asking for a repaint when the colour really
 * changes and building the path anew from the item's current size.
 */
#include "app/WindowsMark.h"

#include "app/WindowsMarkPath.h"

#include <QPainter>

namespace quillmoss {

WindowsMark::WindowsMark(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WindowsMark::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void WindowsMark::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(windowsMarkPath(QRectF(0, 0, width(), height())), m_color);
}

} // namespace quillmoss
