#pragma once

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

// Reads at most maxInputBytes of a file; nothing when it cannot be read or parsed.
std::optional<Strings> readFile(const QString &path);

} // namespace quillmoss::StringsFile
