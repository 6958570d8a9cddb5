#pragma once

#include <QFont>
#include <QString>

namespace quillmoss {

// The completion toast's message stays on one line up to this width; a longer one wraps in a
// box of `toastWrapWidth`.
inline constexpr double toastOneLineLimit = 480;
inline constexpr double toastWrapWidth = 420;

inline bool toastMessageFitsOneLine(double width)
{
    return width <= toastOneLineLimit;
}

// The message's face: Archivo Medium 13.5, or the system face at that size and medium weight
// where Archivo is not installed. `logicalDpi` turns the half size into points.
QFont toastMessageFont(double logicalDpi);
// The message's natural width in that face.
double toastMessageWidth(const QString &message, double logicalDpi);

} // namespace quillmoss
