/*
 * Paints a partly drawn stroke, either the underline's scribble or a line through given points.
 * Setters ignore an equal value, and otherwise store it, signal and ask for a repaint; `paint`
 * then picks the shape by whether there are points. Both shapes end in `strokeTrimmed`, which gets
 * the path, the pen and the drawn fraction.
 */
#include "ui/foundation/ScribbleStroke.h"

#include "ui/foundation/ScribblePath.h"
#include "ui/foundation/TrimmedStroke.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <utility>

namespace quillmoss {

ScribbleStroke::ScribbleStroke(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ScribbleStroke::setDrawn(double drawn)
{
    // Clamped before the comparison, so setting 1.4 on a fully drawn stroke changes nothing and
    // sends no signal.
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
    // Also announces `bleed`, which is the line width under another name and shares this signal.
    Q_EMIT lineWidthChanged();
    update();
}

double ScribbleStroke::drawInSeconds() const
{
    return scribbleDrawInSeconds;
}

double ScribbleStroke::drawnAt(double seconds) const
{
    // The qualified name reaches the free function; without it the member would call itself
    // without end.
    return quillmoss::drawnAt(seconds);
}

QVariantList ScribbleStroke::points() const
{
    QVariantList points;
    for (const QPointF &point : m_points)
        points.append(point);
    return points;
}

void ScribbleStroke::setPoints(const QVariantList &points)
{
    QList<QPointF> converted;
    // Converted before comparing, so an equal list causes no repaint. An entry that cannot be read
    // as a point becomes (0, 0).
    for (const QVariant &point : points)
        converted.append(point.toPointF());
    if (converted == m_points)
        return;
    m_points = std::move(converted);
    Q_EMIT pointsChanged();
    update();
}

void ScribbleStroke::setFrame(double frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    setImplicitSize(frame, frame);
    Q_EMIT frameChanged();
    update();
}

void ScribbleStroke::paint(QPainter *painter)
{
    if (m_points.isEmpty())
        paintUnderline(*painter);
    else
        paintLine(*painter);
}

void ScribbleStroke::paintUnderline(QPainter &painter) const
{
    // A pen of width 0 would still draw, since Qt paints it as a one-pixel line, so no width has
    // to stop here.
    if (m_drawn <= 0 || m_lineWidth <= 0)
        return;
    const double bleed = m_lineWidth;
    // The band is inset by the bleed on each side: at width 207 and line width 3.5 it is 200 wide
    // and starts at 3.5.
    const QPainterPath path = scribblePath(width() - 2 * bleed, height() - 2 * bleed).translated(bleed, bleed);
    QPen pen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeTrimmed(painter, path, pen, m_drawn);
}

void ScribbleStroke::paintLine(QPainter &painter) const
{
    // An item of 24 by 30 with a frame of 12 gives a scale of 2, so a line width of 3.5 is drawn
    // as 7. Without a frame the scale is 0 and nothing is drawn.
    const double scale = m_frame > 0 ? std::min(width(), height()) / m_frame : 0;
    if (scale <= 0)
        return;
    QPainterPath path(m_points.front() * scale);
    for (auto point = std::next(m_points.begin()); point != m_points.end(); ++point)
        path.lineTo(*point * scale);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeTrimmed(painter, path, QPen(m_color, m_lineWidth * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
                  m_drawn);
}

} // namespace quillmoss
