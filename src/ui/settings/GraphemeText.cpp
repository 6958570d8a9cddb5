/*
 * Walks Unicode grapheme boundaries to count or cut text by whole visible characters.
 */
#include "GraphemeText.h"

#include <QTextBoundaryFinder>

namespace quillmoss {

qsizetype GraphemeText::count(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype counted = 0;
    while (finder.toNextBoundary() != -1)
        ++counted;
    return counted;
}

QString GraphemeText::left(const QString &text, qsizetype limit)
{
    if (limit <= 0 || text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype counted = 0;
    qsizetype position = 0;
    // Positions are in UTF-16 units: for "e" with a combining accent and then "x", a limit of 1
    // stops at position 2 and keeps the accent.
    while ((position = finder.toNextBoundary()) != -1) {
        if (++counted == limit)
            return text.left(position);
    }
    return text;
}

} // namespace quillmoss
