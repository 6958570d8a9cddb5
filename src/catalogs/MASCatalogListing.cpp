#include "catalogs/MASCatalog.h"

#include "core/Regex.h"
#include "core/Utf8Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <cmath>

namespace quillmoss::MASCatalog {

namespace {

std::optional<QString> text(const QJsonObject &object, QLatin1StringView name)
{
    const QJsonValue value = object.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A whole number: 12 and 12.0 are, 12.5 and 1e30 are not.
std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger answers its default for anything that is not a representable whole number;
    // two different defaults tell that apart from a real 0 or 1.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1))
        return std::nullopt;
    return first;
}

// Texts of an array made only of texts; anything else reads as no texts at all.
QStringList texts(const QJsonValue &value)
{
    QStringList result;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return {};
        result.append(item.toString());
    }
    return result;
}

std::optional<QUrl> url(const QJsonObject &object, QLatin1StringView name)
{
    const std::optional<QString> written = text(object, name);
    if (!written || written->isEmpty())
        return std::nullopt;
    const QUrl parsed(*written, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

bool isSignedDecimal(QStringView value)
{
    if (value.startsWith(u'+') || value.startsWith(u'-'))
        value = value.mid(1);
    if (value.isEmpty())
        return false;
    for (QChar c : value)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The service has sent the size both as a text and as a number.
std::optional<qint64> fileSize(const QJsonValue &value)
{
    if (value.isString()) {
        const QString written = value.toString();
        bool ok = false;
        const qint64 size = written.toLongLong(&ok);
        if (isSignedDecimal(written) && ok)
            return size;
        return std::nullopt;
    }
    if (const std::optional<qint64> whole = integer(value))
        return whole;
    if (!value.isDouble())
        return std::nullopt;
    // A fraction is cut to its integer part, where it fits.
    const double number = std::trunc(value.toDouble());
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(number) || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

bool supportsMac(const QJsonObject &result, bool isMacListing)
{
    if (isMacListing)
        return true;
    for (const QString &device : texts(result.value(QLatin1StringView("supportedDevices"))))
        if (device.startsWith(u"MacDesktop-"))
            return true;
    return texts(result.value(QLatin1StringView("deviceFamilies"))).contains(QStringLiteral("mac"));
}

Entry makeEntry(const QJsonObject &result, QString version)
{
    Entry entry;
    entry.version = std::move(version);
    entry.isMacListing = text(result, QLatin1StringView("kind")) == QStringLiteral("mac-software");
    entry.productURL = url(result, QLatin1StringView("trackViewUrl"));
    if (entry.isMacListing)
        entry.minimumOS = text(result, QLatin1StringView("minimumOsVersion"));
    entry.trackID = integer(result.value(QLatin1StringView("trackId")));
    entry.supportsMac = supportsMac(result, entry.isMacListing);
    entry.fileSize = fileSize(result.value(QLatin1StringView("fileSizeBytes")));
    return entry;
}

} // namespace

Outcome readLookup(const QByteArray &body, const QString &bundleID, const ParseLimit &limit)
{
    // The JSON reader takes the answer in one go; the limit is looked at on either side of it.
    if (limit.reached())
        return Failed{};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || limit.reached())
        return Failed{};
    const QJsonObject top = document.object();
    const QJsonValue results = top.value(QLatin1StringView("results"));
    if (!results.isArray())
        return Failed{};
    const QJsonArray listings = results.toArray();
    for (const QJsonValue &listing : listings)
        if (!listing.isObject())
            return Failed{};

    for (const QJsonValue &listing : listings) {
        const QJsonObject result = listing.toObject();
        const std::optional<QString> named = text(result, QLatin1StringView("bundleId"));
        if (!named || named->compare(bundleID, Qt::CaseInsensitive) != 0)
            continue;
        std::optional<QString> version = text(result, QLatin1StringView("version"));
        if (!version)
            continue;
        return makeEntry(result, std::move(*version));
    }
    return NoListing{};
}

std::optional<QString> readPageVersion(const QByteArray &page, const ParseLimit &limit)
{
    const std::optional<QString> decoded = utf8Text(page);
    if (!decoded || limit.reached())
        return std::nullopt;
    static const QRegularExpression version =
        compileRegex(QStringLiteral(R"((?:>|Version )(\d+(?:\.\d+)+)</span>\s*<time datetime=")"),
                     QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = version.match(*decoded);
    if (!match.hasMatch() || limit.reached())
        return std::nullopt;
    return match.captured(1);
}

} // namespace quillmoss::MASCatalog
