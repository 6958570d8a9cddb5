/*
 * Works out, without painting anything, which stretches of an outline to stroke at a given moment,
 * and cuts them out as paths. pillSegments turns a known share or a clock reading into pieces
 * measured as shares of length, capsule builds the outline they refer to, and trimmed turns one
 * pair of shares into a path along it. None of these functions keeps state, so equal arguments
 * give equal results.
 */
#include "ui/window/PillProgress.h"

#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace quillmoss::PillProgress {

namespace {

constexpr double travellingLength = 0.28;
constexpr double stillLength = 0.3;
constexpr double travelPeriod = 1.6;
constexpr double arrowPeriod = 1.1;

double polygonLength(const QPolygonF &polygon)
{
    double length = 0;
    for (qsizetype i = 1; i < polygon.size(); ++i)
        length += QLineF(polygon[i - 1], polygon[i]).length();
    return length;
}

double fractionalPart(double value)
{
    // Rounding down rather than towards zero keeps the result from 0 up to 1 for negative values
    // too: -0.25 gives 0.75.
    return value - std::floor(value);
}

} // namespace

QList<Segment> pillSegments(std::optional<double> fraction, double t, bool reduceMotion)
{
    // A known share wins over both the clock and reduced motion, and is clamped so that 1.2 draws
    // the full outline.
    if (fraction)
        return {{0, std::clamp(*fraction, 0.0, 1.0)}};
    if (reduceMotion)
        return {{0, stillLength}};
    // At t = 1.44 the start is 1.44 / 1.6 = 0.9 and the end 1.18, so the pieces are 0.9 to 1 and 0
    // to 0.18.
    const double start = fractionalPart(t / travelPeriod);
    const double end = start + travellingLength;
    if (end <= 1)
        return {{start, end}};
    return {{start, 1}, {0, end - 1}};
}

double arrowAngle(double t)
{
    return 360 * fractionalPart(t / arrowPeriod);
}

bool animates(std::optional<double> fraction, bool reduceMotion)
{
    return !fraction && !reduceMotion;
}

QPainterPath capsule(const QRectF &rect)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.moveTo(rect.center().x(), rect.top());
    path.lineTo(rect.right() - radius, rect.top());
    // Qt measures arc angles counter-clockwise from three o'clock, so the negative sweep keeps the
    // outline clockwise.
    path.arcTo(QRectF(rect.right() - 2 * radius, rect.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - radius);
    path.arcTo(QRectF(rect.right() - 2 * radius, rect.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(rect.left() + radius, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.lineTo(rect.left(), rect.top() + radius);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * radius, 2 * radius), 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath trimmed(const QPainterPath &path, double from, double to)
{
    QPainterPath piece;
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (to <= from || path.isEmpty())
        return piece;
    // The path is flattened once and walked: asking it for each point along the way would
    // measure it whole every time, which runs through every frame the segment travels.
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF &polygon : polygons)
        total += polygonLength(polygon);
    if (total <= 0)
        return piece;
    // The ends are asked of the path itself, so that they lie on its curves, not on a chord.
    piece.moveTo(path.pointAtPercent(from));
    double walked = 0;
    for (const QPolygonF &polygon : polygons) {
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            walked += QLineF(polygon[i - 1], polygon[i]).length();
            const double share = walked / total;
            // Tested before the vertex is added, so a piece that lies within one flattened edge
            // becomes a single line between its two ends.
            if (share >= to) {
                piece.lineTo(path.pointAtPercent(to));
                return piece;
            }
            if (share > from)
                piece.lineTo(polygon[i]);
        }
    }
    // With several subpaths, rounding can leave the last share just under a `to` of 1, and the
    // piece is closed off here.
    piece.lineTo(path.pointAtPercent(to));
    return piece;
}

} // namespace quillmoss::PillProgress
