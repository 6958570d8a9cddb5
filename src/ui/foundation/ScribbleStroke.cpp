#include "ui/foundation/ScribbleStroke.h"

#include "ui/foundation/ScribblePath.h"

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
    // A trimmed stroke is the path's first dash: as long as the drawn part, then a gap longer
    // than the rest of it. Dashes are measured in line widths.
    if (m_drawn < 1) {
        const double length = path.length() / m_lineWidth;
        pen.setDashPattern({m_drawn * length, length + 1});
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->drawPath(path);
}

} // namespace quillmoss
