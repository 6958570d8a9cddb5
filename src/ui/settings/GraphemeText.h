#pragma once

#include <QString>

namespace quillmoss {

// Counting and cutting text by the characters a reader sees (grapheme clusters), so that a
// letter with its accents or a flag is never split or counted twice.
class GraphemeText
{
public:
    static qsizetype count(const QString &text);
    // The first `limit` graphemes of `text`; all of it when it is shorter.
    static QString left(const QString &text, qsizetype limit);
};

} // namespace quillmoss
