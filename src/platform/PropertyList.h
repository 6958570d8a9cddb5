#pragma once

#include "platform/PropertyValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmoss::PropertyList {

enum class Format { Xml, Binary };

// Info.plists are kilobytes and preference files rarely reach a megabyte; anything larger than
// this is refused before it is parsed.
inline constexpr qsizetype maxInputBytes = 32 * 1024 * 1024;
// Containers nested deeper than this are refused, on reading and on writing.
inline constexpr int maxDepth = 256;
// A binary property list may reference one object from many places; the reader refuses a
// document that would unfold into more values (dictionary keys included), or more string and
// data bytes, than these.
inline constexpr qsizetype maxValues = 1'000'000;
inline constexpr qsizetype maxUnfoldedBytes = 64 * 1024 * 1024;

// Reads an XML or binary property list (told apart by the binary magic) in time linear in its
// size. Answers nothing for anything that is not a well-formed property list within the limits
// above, and for a value that would not read as written (an integer beyond 64 bits, a date
// that is not a real one, a dictionary whose keys and values do not alternate or that repeats
// a key, a second value in <plist>, ...); never crashes on hostile input. An XML document is
// decoded as its byte-order mark or declaration says, else as UTF-8 (see XmlPlistReader).
//
// What the format holds beyond PropertyValue: a keyed-archive UID reads as the dictionary
// {"CF$UID": integer}, the way XML property lists spell it. The library keeps dates as whole
// seconds in XML and as 32-bit seconds around 2001, so only 1932-12-13..2069-01-19 is held.
std::optional<PropertyValue> read(const QByteArray &bytes);

// Reads at most maxInputBytes of a file; nothing when it cannot be read or parsed.
std::optional<PropertyValue> readFile(const QString &path);

// Answers nothing when the value cannot be written faithfully: a string or key holding a NUL
// character, an invalid date or one outside the library's range, nesting deeper than maxDepth.
// XML dates are written in whole seconds (as the XML format spells them); binary keeps
// milliseconds.
std::optional<QByteArray> write(const PropertyValue &value, Format format);

} // namespace quillmoss::PropertyList
