#include "catalogs/MASCatalog.h"

#include "core/JsonDecoder.h"
#include "core/Regex.h"
#include "core/Utf8Text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <cmath>

namespace quillmoss::MASCatalog {

namespace {

// Texts of an array made only of texts; anything else reads as no texts at all.
QStringList texts(JsonDecoder &in, QStringView name)
{
    return in.lenient(name, jsonRead::array(jsonRead::text)).value_or(QStringList());
}

std::optional<QUrl> url(JsonDecoder &in, QStringView name)
{
    const std::optional<QString> written = in.lenient(name, jsonRead::text);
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

// The service has sent the size both as a text and as a number. Never fails the listing.
std::optional<qint64> fileSize(const QJsonValue &value, JsonDecoder &at)
{
    if (value.isString()) {
        const QString written = value.toString();
        bool ok = false;
        const qint64 size = written.toLongLong(&ok);
        if (isSignedDecimal(written) && ok)
            return size;
        return std::nullopt;
    }
    if (const std::optional<qint64> whole = jsonRead::lenient(jsonRead::wholeNumber)(value, at))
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

bool supportsMac(JsonDecoder &result, bool isMacListing)
{
    if (isMacListing)
        return true;
    for (const QString &device : texts(result, u"supportedDevices"))
        if (device.startsWith(u"MacDesktop-"))
            return true;
    return texts(result, u"deviceFamilies").contains(QStringLiteral("mac"));
}

Entry makeEntry(JsonDecoder &result, QString version)
{
    Entry entry;
    entry.version = std::move(version);
    entry.isMacListing = result.lenient(u"kind", jsonRead::text) == QStringLiteral("mac-software");
    entry.productURL = url(result, u"trackViewUrl");
    if (entry.isMacListing)
        entry.minimumOS = result.lenient(u"minimumOsVersion", jsonRead::text);
    entry.trackID = result.lenient(u"trackId", jsonRead::wholeNumber);
    entry.supportsMac = supportsMac(result, entry.isMacListing);
    entry.fileSize = result.optional(u"fileSizeBytes", fileSize);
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
    // The service's members are read leniently: one of another type than expected counts as
    // absent and never fails the listing.
    JsonDecoder top(document.object());
    // One result that is not an object makes the whole answer unreadable.
    const std::optional<QList<QJsonObject>> listings = top.lenient(u"results", jsonRead::array(jsonRead::object));
    if (!listings)
        return Failed{};

    for (const QJsonObject &listing : *listings) {
        JsonDecoder result(listing);
        const std::optional<QString> named = result.lenient(u"bundleId", jsonRead::text);
        if (!named || named->compare(bundleID, Qt::CaseInsensitive) != 0)
            continue;
        std::optional<QString> version = result.lenient(u"version", jsonRead::text);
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
