#pragma once

#include "platform/PropertyValue.h"

#include <QString>
#include <QStringView>

#include <optional>

// The texts of an XML property list's scalar elements, read exactly as written: a text that
// does not spell a value of its kind, or spells one the format cannot hold, reads as nothing
// rather than as a nearby value. Surrounding XML whitespace is allowed.
namespace quillmoss::XmlPlistScalars {

// The character data between a scalar element's tags as it stands in the document, with
// entity and character references resolved and CDATA sections unwrapped, and nothing else
// changed: carriage returns and the control characters other writers put in strings stay.
// `raw` must be text the XML reader has already accepted.
QString resolved(QStringView raw);

// Nothing but XML whitespace (what <true/> and <false/> may hold).
bool isBlank(QStringView text);
// Decimal or 0x-hexadecimal with an optional sign, from INT64_MIN to UINT64_MAX.
std::optional<PropertyValue> integer(QStringView text);
// A decimal real, "nan" or an infinity ("+infinity", "-inf"...), within a double's range.
std::optional<PropertyValue> real(QStringView text);
// "YYYY-MM-DDTHH:MM:SSZ", a real calendar date and time in the range the writer can keep.
std::optional<PropertyValue> date(QStringView text);
// Padded standard base64, possibly broken across indented lines.
std::optional<PropertyValue> data(QStringView text);

} // namespace quillmoss::XmlPlistScalars
