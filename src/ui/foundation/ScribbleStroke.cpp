#include "ui/foundation/ScribbleStroke.h"

#include "ui/foundation/ScribblePath.h"
#include "ui/foundation/TrimmedStroke.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace quillmoss {

ScribbleStroke::ScribbleStroke(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ScribbleStroke::setDrawn(double drawn)
{
    drawn = std::clamp(drawn, 0.0, 1.0);
    if (drawn == m_drawn)
        return;
    m_drawn = drawn;
    Q_EMIT drawnChanged();
    update();
}

void ScribbleStroke::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void ScribbleStroke::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    Q_EMIT lineWidthChanged();
    update();
}

double ScribbleStroke::drawInSeconds() const
{
    return scribbleDrawInSeconds;
}

double ScribbleStroke::drawnAt(double seconds) const
{
    return quillmoss::drawnAt(seconds);
}

void ScribbleStroke::paint(QPainter *painter)
{
    if (m_drawn <= 0 || m_lineWidth <= 0)
        return;
    const double bleed = m_lineWidth;
    const QPainterPath path = scribblePath(width() - 2 * bleed, height() - 2 * bleed).translated(bleed, bleed);
    QPen pen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    strokeTrimmed(*painter, path, pen, m_drawn);
}

} // namespace quillmoss
