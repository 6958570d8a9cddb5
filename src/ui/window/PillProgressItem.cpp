/*
 * Paints the outline computed by PillProgress and repaints it whenever an input changes. Each
 * setter drops an equal value, stores a new one and goes through changedAndRepaint; paint then
 * derives everything afresh from the stored values, so no geometry is cached between frames.
 */
#include "ui/window/PillProgressItem.h"

#include "ui/window/PillProgress.h"

#include <QPainter>
#include <QPen>

namespace quillmoss {

namespace {

constexpr double trackWidth = 1.5;
constexpr double segmentWidth = 2;

} // namespace

PillProgressItem::PillProgressItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The button beneath stays usable.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

std::optional<double> PillProgressItem::knownFraction() const
{
    bool ok = false;
    const double value = m_fraction.toDouble(&ok);
    // An absent value, or one that does not convert to a number, counts as unknown. Zero is a
    // known share: it draws an empty segment and needs no frame clock.
    return m_fraction.isValid() && ok ? std::optional(value) : std::nullopt;
}

bool PillProgressItem::animates() const
{
    return PillProgress::animates(knownFraction(), m_reduceMotion);
}

void PillProgressItem::setFraction(const QVariant &fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    changedAndRepaint();
}

void PillProgressItem::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    changedAndRepaint();
}

void PillProgressItem::setTime(double time)
{
    if (time == m_time)
        return;
    m_time = time;
    changedAndRepaint();
}

void PillProgressItem::setTrackColor(const QColor &color)
{
    if (color == m_trackColor)
        return;
    m_trackColor = color;
    changedAndRepaint();
}

void PillProgressItem::setInkColor(const QColor &color)
{
    if (color == m_inkColor)
        return;
    m_inkColor = color;
    changedAndRepaint();
}

void PillProgressItem::changedAndRepaint()
{
    // One signal serves all the properties, so `animates`, which has no setter, is read again when
    // the fraction or reduced motion changes.
    Q_EMIT changed();
    update();
}

void PillProgressItem::paint(QPainter *painter)
{
    // Inset by half the wider stroke so neither is clipped at the item's edge.
    const QRectF area = QRectF(0, 0, width(), height()).adjusted(1, 1, -1, -1);
    // An item 2 wide or less has no area left after the inset.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const QPainterPath outline = PillProgress::capsule(area);
    QPen track(m_trackColor, trackWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    track.setMiterLimit(10);
    painter->strokePath(outline, track);
    QPen segment(m_inkColor, segmentWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    segment.setMiterLimit(10);
    // Stroked after the track so that it covers it; a segment that crosses the outline's start
    // comes as two pieces.
    for (const PillProgress::Segment &piece : PillProgress::pillSegments(knownFraction(), m_time, m_reduceMotion))
        painter->strokePath(PillProgress::trimmed(outline, piece.from, piece.to), segment);
}

} // namespace quillmoss
