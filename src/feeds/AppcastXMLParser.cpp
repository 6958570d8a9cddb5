#include "feeds/AppcastXMLParser.h"

#include "core/TextCase.h"
#include "core/Url.h"

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QTime>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>

namespace quillmoss {

namespace {

using namespace Qt::StringLiterals;

std::optional<QString> attribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &candidate : attributes) {
        if (candidate.qualifiedName() == name)
            return candidate.value().toString();
    }
    return std::nullopt;
}

std::optional<QString> firstAttribute(const QXmlStreamAttributes &attributes, QLatin1StringView name,
                                      QLatin1String fallback)
{
    if (auto value = attribute(attributes, name))
        return value;
    return attribute(attributes, fallback);
}

// Position (1-12 or 0-6) of a three-letter English name, compared without regard to case as
// a POSIX-locale date reader does; -1 when it names nothing.
int indexOfName(QStringView text, const std::array<QLatin1String, 12> &names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (text.compare(names[i], Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

struct Punctuation {
    qsizetype at;
    char16_t mark;
};

bool hasPunctuation(QStringView text, std::initializer_list<Punctuation> marks)
{
    return std::all_of(marks.begin(), marks.end(), [&](Punctuation p) { return text[p.at] == p.mark; });
}

bool isAsciiLetters(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

// The value of a run of ASCII digits; -1 when anything else is in it.
int asciiNumber(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

AppcastXMLParser::AppcastXMLParser(QUrl feedURL)
    : m_feedURL(std::move(feedURL))
{}

void AppcastXMLParser::keepOnlyDeltasFrom(std::optional<QString> build)
{
    m_everyDelta = false;
    m_deltaBuild = std::move(build);
}

void AppcastXMLParser::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    m_text.clear();
    if (name == QLatin1String("item")) {
        m_inItem = true;
        m_inDeltas = false;
        m_current = RawAppcastItem{};
    } else if (name == QLatin1String("sparkle:deltas")) {
        m_inDeltas = true;
    } else if (name == QLatin1String("enclosure")) {
        startEnclosure(attributes);
    } else if (name == QLatin1String("sparkle:criticalUpdate")) {
        if (m_current)
            m_current->isCriticalUpdate = true;
    } else if (name == QLatin1String("sparkle:informationalUpdate")) {
        if (m_current)
            m_current->isInformationalUpdate = true;
    }
}

void AppcastXMLParser::characters(QStringView text)
{
    // Texts outside an item are never kept, so they are not gathered either.
    if (m_inItem)
        m_text.append(text);
}

void AppcastXMLParser::endElement(QStringView name)
{
    if (!m_inItem) {
        m_text.clear();
        return;
    }
    const QString value = m_text.trimmed();
    m_text.clear();
    if (name == QLatin1String("sparkle:deltas")) {
        m_inDeltas = false;
        return;
    }
    if (name == QLatin1String("item")) {
        if (m_current)
            m_items.push_back(std::move(*m_current));
        m_current.reset();
        m_inItem = false;
        m_inDeltas = false;
        return;
    }
    if (!m_current)
        return;
    RawAppcastItem &item = *m_current;
    if (name == QLatin1String("sparkle:version")) {
        if (!item.version)
            item.version = value;
    } else if (name == QLatin1String("sparkle:shortVersionString")) {
        if (!item.shortVersion)
            item.shortVersion = value;
    } else if (name == QLatin1String("sparkle:minimumSystemVersion")) {
        item.minimumSystemVersion = value;
    } else if (name == QLatin1String("sparkle:maximumSystemVersion")) {
        item.maximumSystemVersion = value;
    } else if (name == QLatin1String("sparkle:hardwareRequirements")) {
        if (lowercased(value).contains(QLatin1String("arm64")))
            item.requiresARM64 = true;
    } else if (name == QLatin1String("sparkle:channel")) {
        item.channel = value;
    } else if (name == QLatin1String("sparkle:releaseNotesLink") || name == QLatin1String("releaseNotesLink")) {
        item.releaseNotesURL = resolvedURL(value, m_feedURL);
    } else if (name == QLatin1String("sparkle:tags")) {
        if (value.contains(QLatin1String("criticalUpdate")))
            item.isCriticalUpdate = true;
    } else if (name == QLatin1String("description")) {
        if (!value.isEmpty())
            item.descriptionHTML = value;
    } else if (name == QLatin1String("pubDate")) {
        item.pubDate = parseDate(value);
    }
}

void AppcastXMLParser::startEnclosure(const QXmlStreamAttributes &attributes)
{
    if (!isForMacOS(attributes))
        return;
    if (m_inDeltas) {
        addDelta(attributes);
        return;
    }
    // The first enclosure for macOS with a usable address is the item's download.
    if (!m_current || m_current->enclosureURL)
        return;
    RawAppcastItem &item = *m_current;
    item.enclosureURL = downloadURL(attribute(attributes, QLatin1String("url")));
    item.enclosureLength = positiveLength(attribute(attributes, QLatin1String("length")));
    if (attributes.isEmpty())
        return;
    // The enclosure's own attributes win over elements of the same name, in either order.
    if (auto signature = firstAttribute(attributes, QLatin1String("sparkle:edSignature"), QLatin1String("edSignature")))
        item.edSignature = std::move(signature);
    if (auto version = attribute(attributes, QLatin1String("sparkle:version")))
        item.version = std::move(version);
    if (auto shortVersion = attribute(attributes, QLatin1String("sparkle:shortVersionString")))
        item.shortVersion = std::move(shortVersion);
}

void AppcastXMLParser::addDelta(const QXmlStreamAttributes &attributes)
{
    if (!m_current)
        return;
    auto deltaFrom = firstAttribute(attributes, QLatin1String("sparkle:deltaFrom"), QLatin1String("deltaFrom"));
    if (!deltaFrom || (!m_everyDelta && deltaFrom != m_deltaBuild))
        return;
    auto url = downloadURL(attribute(attributes, QLatin1String("url")));
    if (!url)
        return;
    m_current->deltas.push_back(RawDeltaItem{
        .url = std::move(*url),
        .deltaFrom = std::move(*deltaFrom),
        .length = positiveLength(attribute(attributes, QLatin1String("length"))),
        .edSignature = firstAttribute(attributes, QLatin1String("sparkle:edSignature"), QLatin1String("edSignature")),
    });
}

std::optional<QUrl> AppcastXMLParser::downloadURL(const std::optional<QString> &text) const
{
    // A feed decides what the program downloads; it may not point at files, scripts or
    // anything else the HTTP client would not fetch. Plain http stays: the signature over the
    // bytes decides whether they are trusted.
    auto url = resolvedURL(text, m_feedURL);
    if (url && !isDownloadURL(*url, DownloadSchemes::httpOrHttps))
        return std::nullopt;
    return url;
}

std::optional<QUrl> AppcastXMLParser::resolvedURL(const std::optional<QString> &text, const QUrl &feedURL)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl relative(*text, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    const QUrl absolute = feedURL.resolved(relative);
    if (!absolute.isValid())
        return std::nullopt;
    return absolute;
}

std::optional<qint64> AppcastXMLParser::positiveLength(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QStringView digits(*text);
    bool negative = false;
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Past the 64-bit range the text does not read, whatever its sign.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative || value == 0)
        return std::nullopt;
    return value;
}

bool AppcastXMLParser::isForMacOS(const QXmlStreamAttributes &attributes)
{
    const auto os = attribute(attributes, QLatin1String("sparkle:os"));
    return !os || lowercased(os->trimmed()) == QLatin1String("macos");
}

std::optional<Timestamp> AppcastXMLParser::parseDate(QStringView text)
{
    static constexpr std::array<QLatin1String, 12> months = {
        QLatin1String("Jan"), QLatin1String("Feb"), QLatin1String("Mar"), QLatin1String("Apr"),
        QLatin1String("May"), QLatin1String("Jun"), QLatin1String("Jul"), QLatin1String("Aug"),
        QLatin1String("Sep"), QLatin1String("Oct"), QLatin1String("Nov"), QLatin1String("Dec")};
    static constexpr std::array<QLatin1String, 12> weekdays = {
        QLatin1String("Mon"), QLatin1String("Tue"), QLatin1String("Wed"), QLatin1String("Thu"),
        QLatin1String("Fri"), QLatin1String("Sat"), QLatin1String("Sun")};
    // Every item of a feed has a date: read by position rather than by pattern, since the
    // layout is fixed once the day's one or two digits are known.
    const qsizetype dayDigits = text.size() - 29;
    if (dayDigits != 1 && dayDigits != 2)
        return std::nullopt;
    const QStringView rest = text.sliced(5 + dayDigits); // " Jun 2025 14:30:00 +0200"
    if (!hasPunctuation(text.first(5), {{3, u','}, {4, u' '}})
        || !hasPunctuation(rest, {{0, u' '}, {4, u' '}, {9, u' '}, {12, u':'}, {15, u':'}, {18, u' '}})
        || !isAsciiLetters(text.first(3)) || !isAsciiLetters(rest.sliced(1, 3)))
        return std::nullopt;
    const QChar sign = rest[19];
    const int day = asciiNumber(text.sliced(5, dayDigits));
    const int year = asciiNumber(rest.sliced(5, 4));
    const int hour = asciiNumber(rest.sliced(10, 2));
    const int minute = asciiNumber(rest.sliced(13, 2));
    const int second = asciiNumber(rest.sliced(16, 2));
    const int zoneHours = asciiNumber(rest.sliced(20, 2));
    const int zoneMinutes = asciiNumber(rest.sliced(22, 2));
    if ((sign != u'+' && sign != u'-') || std::min({day, year, hour, minute, second, zoneHours, zoneMinutes}) < 0)
        return std::nullopt;
    const int month = indexOfName(rest.sliced(1, 3), months, 12) + 1;
    if (month == 0 || indexOfName(text.first(3), weekdays, 7) < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid() || zoneHours > 23 || zoneMinutes > 59)
        return std::nullopt;
    const int offset = (sign == u'-' ? -1 : 1) * (zoneHours * 3600 + zoneMinutes * 60);
    const QDateTime instant(date, time, Qt::OffsetFromUTC, offset);
    if (!instant.isValid())
        return std::nullopt;
    return Timestamp::fromDateTime(instant);
}

} // namespace quillmoss
