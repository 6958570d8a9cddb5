#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace quillmoss::VersionText {

// Version texts are read per user-perceived character (grapheme cluster); most are plain
// ASCII, where every code unit is one character, so that case skips the boundary finder.
std::vector<QStringView> characters(const QString &text);

bool isAsciiDigit(QStringView character);
// A character whose first scalar carries a numeric value: ASCII and other scripts' digits,
// letter numbers and other numbers such as vulgar fractions.
bool isNumeric(QStringView character);
bool isNumericOrDot(QStringView character);

// Whitespace and newlines at both ends.
QString trimmed(const QString &text);
// Whitespace only (spaces and tabs), newlines kept.
QString trimmedWhitespace(const QString &text);

// Order of two texts by the Unicode scalar values of their canonically composed forms.
int compareScalars(const QString &a, const QString &b);

} // namespace quillmoss::VersionText
