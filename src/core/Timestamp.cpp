#include "core/Timestamp.h"

#include "core/Regex.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace quillmoss {

namespace {
constexpr qint64 referenceDateUnixMSecs = Timestamp::referenceDateUnixSeconds * 1000;
// Far beyond any date a store holds, and well inside what QDateTime and qint64 milliseconds hold.
constexpr double largestSeconds = 1e13;
} // namespace

Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    // Subtract in integers first so the double keeps the milliseconds exactly.
    return {static_cast<double>(dateTime.toMSecsSinceEpoch() - referenceDateUnixMSecs) / 1000.0};
}

QDateTime Timestamp::toDateTime() const
{
    if (!std::isfinite(secondsSinceReferenceDate) || std::fabs(secondsSinceReferenceDate) > largestSeconds)
        return {};
    const auto msecs = static_cast<qint64>(std::llround(secondsSinceReferenceDate * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(msecs + referenceDateUnixMSecs, Qt::UTC);
}

std::optional<Timestamp> Timestamp::fromIso8601(QStringView text)
{
    static const QRegularExpression form = compileRegex(QStringLiteral(
        "^([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})(\\.[0-9]{1,9})?(Z|[+-][0-9]{2}:[0-9]{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Qt reads the whole seconds and the offset; the fraction is added here so that digits
    // below the millisecond survive.
    const QDateTime whole = QDateTime::fromString(match.captured(1) + match.captured(3), Qt::ISODate);
    if (!whole.isValid())
        return std::nullopt;
    double fraction = 0;
    if (match.hasCaptured(2))
        fraction = (QStringLiteral("0") + match.captured(2)).toDouble();
    return Timestamp{static_cast<double>(whole.toSecsSinceEpoch() - referenceDateUnixSeconds) + fraction};
}

std::optional<Timestamp> Timestamp::fromWrittenIso8601(QStringView text)
{
    // Twenty characters ending in "Z" leave no room for a fraction or an offset.
    if (text.size() != 20 || !text.endsWith(u'Z'))
        return std::nullopt;
    return fromIso8601(text);
}

QString Timestamp::toIso8601() const
{
    const double seconds = std::floor(secondsSinceReferenceDate);
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestSeconds)
        return {};
    const QDateTime dateTime =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds) + referenceDateUnixSeconds, Qt::UTC);
    return dateTime.toString(Qt::ISODate);
}

} // namespace quillmoss
