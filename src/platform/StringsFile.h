#pragma once

#include "platform/PropertyValue.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace quillmoss::StringsFile {

using Strings = QMap<QString, QString>;

// Larger files are refused unread; an InfoPlist.strings is a few hundred bytes.
inline constexpr qsizetype maxInputBytes = 8 * 1024 * 1024;

// Reads an old-style strings file, the `"key" = "value";` format of a bundle's
// .lproj/InfoPlist.strings.
//
// Encoding: UTF-16 LE or BE with a byte-order mark, otherwise UTF-8 (a UTF-8 mark is skipped).
// Syntax: /* */ and // comments; keys and values quoted, with the escapes \" \\ \n \t \r and
// \Uxxxx (a UTF-16 unit; surrogate pairs join), any other escaped character standing for
// itself; or unquoted, made of ASCII letters, digits, _ . and -. The last entry may lack its
// semicolon. A repeated key keeps its last value.
//
// Anything malformed (bad encoding, an unterminated string or comment, a lone surrogate, a
// missing = or ;) answers nothing rather than the entries before the error: a half-read file
// would silently show some names localized and others not.
//
// A file that is really a binary or XML property list is read as one; its string values are
// answered and values of other kinds left out.
std::optional<Strings> read(const QByteArray &bytes);

// Reads old-style property-list text, the form a strings file is the braceless case of: one
// value, which is a dictionary `{ key = value; ... }`, an array `( value, ... )` (a comma after
// the last allowed), a string (quoted or unquoted as above) or data `<0fbd 7777>` (pairs of
// hex digits, blanks between them); or, for text that
// is not one value, the entries of a dictionary without its braces. Empty text is an empty
// dictionary. Encoding, comments, escapes and the size limit are a strings file's; nesting
// deeper than PropertyList::maxDepth is refused. Binary and XML property lists are not read
// here (PropertyList::read reads them). Anything malformed answers nothing.
std::optional<PropertyValue> readPropertyList(const QByteArray &bytes);

// Reads at most maxInputBytes of a file; nothing when it cannot be read or parsed.
std::optional<Strings> readFile(const QString &path);

} // namespace quillmoss::StringsFile
