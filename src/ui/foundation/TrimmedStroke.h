#pragma once

#include <QList>

class QPainter;
class QPainterPath;
class QPen;

namespace quillmoss {

// The dash pattern that draws a path `length` points long only from its start to `drawn` of
// its length (0...1) with a pen `lineWidth` wide: one dash as long as the drawn part, then a gap
// longer than the rest of the path, both in line widths as a pen measures dashes. Empty, a solid
// line, when all of it is drawn.
QList<qreal> firstDashPattern(double length, double lineWidth, double drawn);

// Strokes the part of `path` from its start to `drawn` of its length with `pen`. Nothing at all
// is drawn at 0, not even the dot a round cap would leave.
void strokeTrimmed(QPainter &painter, const QPainterPath &path, QPen pen, double drawn);

} // namespace quillmoss
