#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace quillmoss {

// The tray's image, `height` pixels high: `glyph` tinted in `colour` and, unless `count` is
// empty, the count 4 pixels to its right in 12-pixel heavy type, every digit in a cell of the
// widest digit's width so the image keeps its width while the number changes.
QImage renderMenuBarIcon(const QImage &glyph, const QString &count, const QColor &colour, int height);

} // namespace quillmoss
