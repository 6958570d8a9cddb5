#pragma once

#include "platform/PropertyValue.h"

#include <QByteArray>

#include <optional>

namespace quillmoss {

struct XmlPlistLimits {
    int maxDepth = 0;
    qsizetype maxValues = 0;
};

// Reads an XML property list in time linear in its size (libplist's own XML parser slows
// down with the square of a dictionary's keys and changes values it cannot read). The
// document is decoded as its byte-order mark or declaration says, else as UTF-8, and must be
// well-formed XML, except that strings may hold the control characters other writers leave
// in them. Every value reads exactly as written or the document is refused: no integer
// beyond 64 bits, real beyond a double, impossible date, broken base64, dictionary whose keys
// and values do not alternate or that repeats a key, key outside a dictionary, second value
// in <plist>, text or element inside a scalar, unknown element, or internal DTD subset.
// Containers nest at most limits.maxDepth deep and values (keys included) number at most
// limits.maxValues.
std::optional<PropertyValue> readXmlPlist(const QByteArray &bytes, const XmlPlistLimits &limits);

} // namespace quillmoss
