/*
 * Strokes the first part of a path by giving the pen a dash pattern.
 */
#include "ui/foundation/TrimmedStroke.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace quillmoss {

QList<qreal> firstDashPattern(double length, double lineWidth, double drawn)
{
    if (drawn >= 1 || lineWidth <= 0)
        return {};
    const double widths = length / lineWidth;
    // With length 100, line width 4 and drawn 0.25 the path is 25 widths long: a dash of 6.25,
    // then a gap of 26, so no second dash starts on the path.
    return {std::max(drawn, 0.0) * widths, widths + 1};
}

void strokeTrimmed(QPainter &painter, const QPainterPath &path, QPen pen, double drawn)
{
    // Written as a negation so that NaN is refused too.
    if (!(drawn > 0) || pen.widthF() <= 0)
        return;
    const QList<qreal> pattern = firstDashPattern(path.length(), pen.widthF(), drawn);
    if (!pattern.isEmpty())
        pen.setDashPattern(pattern);
    painter.setPen(pen);
    painter.drawPath(path);
}

} // namespace quillmoss
