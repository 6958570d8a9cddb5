#include "tools/ToolText.h"

#include <QChar>

namespace quillmoss {

bool isBlank(char32_t character)
{
    return character == U'\t' || QChar::category(character) == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView text)
{
    // Every blank lies in the Basic Multilingual Plane, so looking at single code units is
    // exact.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1).unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace quillmoss
