#pragma once

#include <QString>

namespace quillmoss {

// A release note as it may be handed to the readers, and what was done to it on the way.
struct GuardedReleaseNote {
    // For the rich-text reader: the note's elements and text as read, with every element it
    // opened closed where it ended, and nothing else: no attributes, comments, declarations,
    // scripts, style sheets, images or elements the reader does not know.
    QString html;
    // For the crude reader: the note as written, up to where reading stopped.
    QString text;
    // Nested deeper than ReleaseNoteGuard::maxDepth: read as plain text, not as rich text.
    bool flattened = false;
    // Longer than the limits: what follows `text` was left out.
    bool cut = false;
};

// Release notes come from outside, and Qt's rich-text reader takes time that grows faster than
// their size: with the square of their nesting, of a list's items or of the images in one
// paragraph, with every cell of a table's grid, and with every line of preformatted text. A
// note is therefore read here first, in one pass in time linear in the limits below, which stops
// where a limit is reached: within them, the rich-text reader takes well under 100 ms on any
// note. Real notes are a few kilobytes, a few hundred elements and a dozen levels deep.
namespace ReleaseNoteGuard {

// Characters (UTF-16 code units) of the note read; the rest is cut.
inline constexpr qsizetype maxLength = 256 * 1024;
// Elements, and paragraphs begun in text (by a paragraph separator, or a line break in
// preformatted text); the note is cut before the one past the limit.
inline constexpr int maxElements = 1024;
// Cells of the tables' grids: the rows of all tables times the most cells in one row. The note
// is cut before the row or cell past the limit.
inline constexpr qsizetype maxTableCells = 4096;
// Elements open inside one another, as the rich-text reader nests them; a note that nests
// deeper is flattened.
inline constexpr int maxDepth = 128;

// Never fails: any text is a note, however odd its markup.
GuardedReleaseNote guard(const QString &html);

} // namespace ReleaseNoteGuard

} // namespace quillmoss
