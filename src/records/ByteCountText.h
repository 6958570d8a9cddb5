#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace quillmoss {

// A byte count as a file size is written: decimal units (1 kB = 1000 bytes), the unit chosen
// by size, no fraction digits for bytes and kB, one for MB, two from GB up, trailing fraction
// zeros dropped ("2 MB", "1.5 MB", "1.23 GB"), digits, separators and unit names of `locale`.
// Zero is spelled out ("Zero KB", localizable). A count that rounds up to the next unit is
// shown in that unit ("1 MB", not "1,000 kB").
QString fileByteCount(qint64 bytes, const QLocale &locale);

} // namespace quillmoss
