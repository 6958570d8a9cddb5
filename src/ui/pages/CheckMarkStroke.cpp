/*
 * Paints a check mark up to a settable part of its length. Each setter stores a changed value,
 * emits its signal and schedules a repaint, and paint() scales the shared points from their
 * 64-unit frame to the item's size.
 */
#include "ui/pages/CheckMarkStroke.h"

#include "ui/foundation/TrimmedStroke.h"
#include "ui/pages/EmptyArtGeometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace quillmoss {

namespace {
constexpr double frame = 64;
} // namespace

CheckMarkStroke::CheckMarkStroke(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(frame, frame);
}

void CheckMarkStroke::setDrawn(double drawn)
{
    // Clamping comes before the comparison, so 1.3 set on a full mark counts as no change.
    drawn = std::clamp(drawn, 0.0, 1.0);
    if (drawn == m_drawn)
        return;
    m_drawn = drawn;
    Q_EMIT drawnChanged();
    update();
}

void CheckMarkStroke::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void CheckMarkStroke::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    Q_EMIT lineWidthChanged();
    update();
}

void CheckMarkStroke::paint(QPainter *painter)
{
    // The shorter side sets the scale, which the pen shares: a 32 by 48 item gives 0.5, so a line
    // width of 2.4 is painted as 1.2.
    const double scale = std::min(width(), height()) / frame;
    if (scale <= 0)
        return;
    const auto &points = EmptyArtGeometry::checkPath;
    QPainterPath path(points.front() * scale);
    for (auto point = std::next(points.begin()); point != points.end(); ++point)
        path.lineTo(*point * scale);
    painter->setRenderHint(QPainter::Antialiasing);
    strokeTrimmed(*painter, path, QPen(m_color, m_lineWidth * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
                  m_drawn);
}

} // namespace quillmoss
