#pragma once

#include <QString>
#include <QStringView>

namespace quillmoss {

// Blanks are spaces, tabs and the other horizontal white space (Unicode space separators);
// line breaks are not blanks.
bool isBlank(char32_t character);

// `text` without the blanks at both ends; line breaks stay.
QStringView trimmedBlanks(QStringView text);

} // namespace quillmoss
