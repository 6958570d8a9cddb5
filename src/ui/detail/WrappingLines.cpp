/*
 * Greedy line breaking for a row of children, as plain arithmetic on sizes. Measuring and placing
 * both go through breakIntoLines, so with the same sizes, width and spacing the measured height
 * fits the lines placed.
 */
#include "ui/detail/WrappingLines.h"

#include <limits>

namespace quillmoss {

QList<WrappedLine> breakIntoLines(const QList<QSizeF> &sizes, qreal maxWidth, qreal spacing)
{
    // Starts with one empty line so that last() is valid; it is still empty at the end, and
    // removed, only when there are no sizes.
    QList<WrappedLine> lines{WrappedLine{}};
    for (int index = 0; index < sizes.size(); ++index) {
        const qreal w = sizes[index].width();
        const qreal h = sizes[index].height();
        WrappedLine &last = lines.last();
        // With widths 40, 50 and 30, spacing 10 and a limit of 100, the second child ends exactly
        // at 100 and stays; the third would reach 140 and starts a line.
        if (!last.indices.isEmpty() && last.width + spacing + w > maxWidth) {
            lines.append(WrappedLine{{index}, w, h});
            continue;
        }
        last.width = last.indices.isEmpty() ? w : last.width + spacing + w;
        last.height = qMax(last.height, h);
        last.indices.append(index);
    }
    lines.removeIf([](const WrappedLine &line) { return line.indices.isEmpty(); });
    return lines;
}

QSizeF measureWrapped(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth, qreal spacing, qreal lineSpacing)
{
    const QList<WrappedLine> lines =
        breakIntoLines(sizes, proposedWidth.value_or(std::numeric_limits<qreal>::infinity()), spacing);
    qreal widest = 0;
    qreal height = 0;
    for (const WrappedLine &line : lines) {
        widest = qMax(widest, line.width);
        height += line.height;
    }
    if (!lines.isEmpty())
        height += lineSpacing * qreal(lines.size() - 1);
    return {proposedWidth.value_or(widest), height};
}

QList<QPointF> placeWrapped(const QList<QSizeF> &sizes, qreal width, qreal spacing, qreal lineSpacing)
{
    QList<QPointF> places(sizes.size());
    qreal y = 0;
    for (const WrappedLine &line : breakIntoLines(sizes, width, spacing)) {
        qreal x = 0;
        for (int index : line.indices) {
            places[index] = QPointF(x, y + (line.height - sizes[index].height()) / 2);
            x += sizes[index].width() + spacing;
        }
        y += line.height + lineSpacing;
    }
    return places;
}

} // namespace quillmoss
