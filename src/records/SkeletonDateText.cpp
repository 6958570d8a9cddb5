#include "records/SkeletonDateText.h"

#include <QByteArray>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>

#include <memory>
#include <optional>

namespace quillmoss {

namespace {

struct PatternGeneratorClose {
    void operator()(UDateTimePatternGenerator *generator) const { udatpg_close(generator); }
};
struct DateFormatClose {
    void operator()(UDateFormat *format) const { udat_close(format); }
};

// Longer than any date and time text ICU writes for these fields.
constexpr int32_t textCapacity = 256;

QByteArray icuLocaleID(const QLocale &locale)
{
    // A session without a language still shows its times the way a Mac in English would.
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US");
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(locale.bcp47Name().toUtf8().constData(), id, sizeof id, nullptr, &status);
    return U_FAILURE(status) || id[0] == '\0' ? locale.name().toUtf8() : QByteArray(id);
}

const UChar *uchars(QStringView text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

std::optional<QString> icuFormat(const QDateTime &moment, QStringView skeleton, const QByteArray &localeID,
                                 const QTimeZone &zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UDateTimePatternGenerator, PatternGeneratorClose> generator(
        udatpg_open(localeID.constData(), &status));
    if (U_FAILURE(status))
        return std::nullopt;
    UChar pattern[textCapacity] = {};
    const int32_t patternLength = udatpg_getBestPattern(generator.get(), uchars(skeleton), int32_t(skeleton.size()),
                                                        pattern, textCapacity, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    const QString zoneID = QString::fromUtf8(zone.id());
    const std::unique_ptr<UDateFormat, DateFormatClose> format(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, localeID.constData(), uchars(zoneID), int32_t(zoneID.size()), pattern,
                  patternLength, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    UChar text[textCapacity] = {};
    const int32_t length =
        udat_format(format.get(), UDate(moment.toMSecsSinceEpoch()), text, textCapacity, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

} // namespace

QString formatBySkeleton(const QDateTime &moment, QStringView skeleton, const QLocale &locale, const QTimeZone &zone)
{
    if (const auto text = icuFormat(moment, skeleton, icuLocaleID(locale), zone))
        return *text;
    // Without ICU's data the locale's own short form still tells the time.
    return locale.toString(moment.toTimeZone(zone), QLocale::ShortFormat);
}

} // namespace quillmoss
