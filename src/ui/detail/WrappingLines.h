#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace quillmoss {

// One line of a wrapping row: which children stand on it, in child order, and how wide and high
// they make it.
struct WrappedLine {
    QList<int> indices;
    qreal width = 0;
    qreal height = 0;

    bool operator==(const WrappedLine &) const = default;
};

// Children of the given ideal sizes, left to right, a new line started whenever the next child
// would pass `maxWidth` (a sum exactly at it stays). A child wider than the row stands alone on
// its line and overflows; it is never shrunk. No children give no lines.
QList<WrappedLine> breakIntoLines(const QList<QSizeF> &sizes, qreal maxWidth, qreal spacing);

// The size the row needs: the proposed width when there is one (the row takes all it is
// offered), else its widest line; the lines' heights with `lineSpacing` between them.
QSizeF measureWrapped(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth, qreal spacing, qreal lineSpacing);

// Where each child's top-left corner goes in a row `width` wide: lines left-aligned, each
// child centred in its line's height.
QList<QPointF> placeWrapped(const QList<QSizeF> &sizes, qreal width, qreal spacing, qreal lineSpacing);

} // namespace quillmoss
