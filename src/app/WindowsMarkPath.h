#pragma once

#include <QPainterPath>
#include <QRectF>

namespace quillmoss {

// The four squares of the Windows mark on a 24-unit grid laid across the width of `rect`
// (its height is not used, so a frame that is not square lets the mark overflow it).
QPainterPath windowsMarkPath(const QRectF &rect);

} // namespace quillmoss
