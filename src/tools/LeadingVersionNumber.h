#pragma once

#include <QStringView>

#include <optional>

namespace quillmoss {

// The number a version text starts with: blanks at both ends and one leading "v" or "V" are
// passed over ("v2.1" → 2, " 14.2b" → 14, "2024.05" → 2024). Nothing when it starts with no
// number, with digits of another script, or with a number too large for 64 bits. Line breaks
// are not blanks, so a text starting with one has no number.
std::optional<qint64> leadingVersionNumber(QStringView version);

} // namespace quillmoss
