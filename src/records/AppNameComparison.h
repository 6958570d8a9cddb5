#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// App names often carry numbers: a version ("Foo 2.3"), a year or an edition ("Foo 2024",
// "Foo 6"). These decide whether two names that spell the same letters name the same app.
// Names may end in ".app" in any case; it is ignored.

// The runs of ASCII digits in order, each without its leading zeros ("000" → "0"). Digits of
// other scripts separate runs. Tokens are compared as texts, never as numbers.
QStringList numericTokens(const QString &text);

// The name without decimal digits of any script, spaces, tabs, "-", "." and "_". Line breaks
// stay.
QString nameLetters(const QString &name);

// Whether at least two consecutive tokens of a name match the leading numbers of the version
// (the part before its first comma), in step: "Foo 2.3" carries "2.3.1" but not "2.4".
bool nameCarriesVersion(const QStringList &nameTokens, const std::optional<QString> &version);

// Whether the numbers of two names agree. A name that carries its own version agrees
// with anything; otherwise both must have numbers, the first ones equal, and not both just one
// (a lone number is an edition, and two lone editions are two apps).
bool appNamesAgree(const QString &nameA, const QString &nameB, const std::optional<QString> &versionA,
                   const std::optional<QString> &versionB);

// Whether a bundle found in a download is another numbered edition of the installed app, which
// installs next to it rather than over it: the same letters, a number in the found name, and
// numbers that do not agree. Each version belongs to the name in the same position.
bool isNewMajorAppName(const QString &installedName, const QString &foundName,
                       const std::optional<QString> &installedVersion, const std::optional<QString> &offeredVersion);

} // namespace quillmoss
