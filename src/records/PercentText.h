#pragma once

#include <QLocale>
#include <QString>

namespace quillmoss {

// A share of 0 to 1 as a whole percentage, written as `locale` writes percentages: no fraction
// digits, the share as given (1.5 stays 150 %).
QString wholePercent(double fraction, const QLocale &locale);

} // namespace quillmoss
