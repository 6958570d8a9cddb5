#include "records/ByteCountText.h"

#include <QCoreApplication>

#include <cstdint>

namespace quillmoss {

QString fileByteCount(qint64 bytes, const QLocale &locale)
{
    if (bytes == 0)
        return QCoreApplication::translate("Quillmoss", "Zero KB");

    // The rounding is done here, in whole numbers, and QLocale is handed the rounded count:
    // it would otherwise round its binary fraction and pad the digits ("2.0 MB", "1.50 MB").
    const std::uint64_t magnitude =
        bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    int power = 0;
    std::uint64_t unit = 1;
    while (magnitude / unit >= 1000) {
        unit *= 1000;
        ++power;
    }
    // The locale's data sizes know no singular ("1 bytes").
    if (magnitude == 1)
        return QCoreApplication::translate("Quillmoss", "%1 byte").arg(locale.toString(bytes));
    if (power == 0)
        return locale.formattedDataSize(bytes, 0, QLocale::DataSizeSIFormat);

    int digits = power == 1 ? 0 : power == 2 ? 1 : 2;
    std::uint64_t step = unit;
    for (int i = 0; i < digits; ++i)
        step /= 10;
    std::uint64_t steps = (magnitude + step / 2) / step;
    while (digits > 0 && steps % 10 == 0) {
        steps /= 10;
        step *= 10;
        --digits;
    }
    // At most 9.22 EB after rounding, so the product still fits a qint64.
    const auto rounded = static_cast<qint64>(steps * step);
    return locale.formattedDataSize(bytes < 0 ? -rounded : rounded, digits, QLocale::DataSizeSIFormat);
}

} // namespace quillmoss
