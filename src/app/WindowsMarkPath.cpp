#include "app/WindowsMarkPath.h"

namespace quillmoss {

QPainterPath windowsMarkPath(const QRectF &rect)
{
    const double unit = rect.width() / 24;
    // Two squares and the gap between them span exactly the 24 units.
    const double side = 11.377 * unit;
    const double step = 12.623 * unit;
    QPainterPath path;
    for (const QPointF corner : {QPointF(0, 0), QPointF(step, 0), QPointF(0, step), QPointF(step, step)})
        path.addRect(QRectF(rect.topLeft() + corner, QSizeF(side, side)));
    return path;
}

} // namespace quillmoss
