#include "records/PercentText.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace quillmoss {

namespace {

// QLocale has numbers but no percent pattern: where the sign goes, and with what space,
// differs between languages. A download's status is rewritten many times a second, so each
// thread keeps the formatter of the locale it last wrote in.
const icu::NumberFormat *percentFormat(const QString &localeName)
{
    thread_local QString madeFor;
    thread_local std::unique_ptr<icu::NumberFormat> format;
    if (format && madeFor == localeName)
        return format.get();
    UErrorCode status = U_ZERO_ERROR;
    format.reset(icu::NumberFormat::createPercentInstance(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status))
        format.reset();
    if (format)
        format->setMaximumFractionDigits(0);
    madeFor = localeName;
    return format.get();
}

} // namespace

QString wholePercent(double fraction, const QLocale &locale)
{
    const icu::NumberFormat *format = percentFormat(locale.name());
    if (!format)
        return locale.toString(qRound(fraction * 100)) + locale.percent();
    icu::UnicodeString text;
    format->format(fraction, text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace quillmoss
