#pragma once

#include <QString>
#include <QStringView>

namespace quillmoss {

// Text taken from XML by plain searches rather than a parser still carries its references:
// this replaces the five predefined entities and numeric character references ("&#38;",
// "&#x26;") with the characters they stand for, in one pass, so "&amp;lt;" reads "&lt;".
// A reference that names nothing XML allows (an unknown entity, a code point outside XML's
// characters, a missing ";") is kept as written.
QString decodeXmlEntities(QStringView text);

// The value of `c` as a digit of a character reference in `base` (10 or 16), or -1.
int xmlDigitValue(QChar c, int base);

} // namespace quillmoss
