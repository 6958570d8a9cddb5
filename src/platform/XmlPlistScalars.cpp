#include "platform/XmlPlistScalars.h"

#include "core/Base64.h"
#include "core/Regex.h"
#include "core/XmlEntities.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillmoss::XmlPlistScalars {

namespace {

// Seconds from the Unix epoch to the property-list reference date, 2001-01-01 UTC.
constexpr qint64 referenceDateOffset = 978307200;

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView xmlTrimmed(QStringView text)
{
    while (!text.isEmpty() && isXmlSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isXmlSpace(text.back()))
        text.chop(1);
    return text;
}

// The character a predefined entity or a character reference stands for ("amp", "#233",
// "#xE9"); the reader has already refused anything else.
QString reference(QStringView name)
{
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        bool ok = false;
        const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        const char32_t character = char32_t(code);
        return ok ? QString::fromUcs4(&character, 1) : QString();
    }
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    return QString();
}

} // namespace

QString resolved(QStringView raw)
{
    if (!raw.contains(u'&') && !raw.contains(u'<'))
        return raw.toString();
    QString out;
    out.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const QChar c = raw[i];
        if (c == u'<') {
            // Only a CDATA section can start here; its content is taken as it stands.
            constexpr qsizetype opener = 9; // "<![CDATA["
            const qsizetype end = raw.indexOf(u"]]>", i + opener);
            if (end < 0)
                return out.append(raw.sliced(std::min(i + opener, raw.size())));
            out += raw.sliced(i + opener, end - i - opener);
            i = end + 3;
        } else if (c == u'&') {
            const qsizetype end = raw.indexOf(u';', i);
            if (end < 0)
                return out.append(raw.sliced(i));
            out += reference(raw.sliced(i + 1, end - i - 1));
            i = end + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool isBlank(QStringView text)
{
    return xmlTrimmed(text).isEmpty();
}

std::optional<PropertyValue> integer(QStringView text)
{
    QStringView digits = xmlTrimmed(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    int base = 10;
    if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        base = 16;
        digits = digits.sliced(2);
    }
    if (digits.isEmpty())
        return std::nullopt;
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    uint64_t magnitude = 0;
    for (const QChar c : digits) {
        const int digit = xmlDigitValue(c, base);
        if (digit < 0 || magnitude > (most - uint64_t(digit)) / uint64_t(base))
            return std::nullopt;
        magnitude = magnitude * uint64_t(base) + uint64_t(digit);
    }
    if (!negative)
        return PropertyValue(magnitude);
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1)
        return std::nullopt;
    // Modular conversion, so INT64_MIN comes out whole.
    return PropertyValue(static_cast<int64_t>(0 - magnitude));
}

std::optional<PropertyValue> real(QStringView text)
{
    static const QRegularExpression decimal =
        compileRegex(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    static const QRegularExpression special =
        compileRegex(QStringLiteral("^([+-]?)(nan|inf|infinity)$"), QRegularExpression::CaseInsensitiveOption);
    const QStringView number = xmlTrimmed(text);
    if (const QRegularExpressionMatch match = special.match(number); match.hasMatch()) {
        if (match.capturedView(2).compare(u"nan", Qt::CaseInsensitive) == 0)
            return PropertyValue(std::numeric_limits<double>::quiet_NaN());
        const double infinity = std::numeric_limits<double>::infinity();
        return PropertyValue(match.capturedView(1) == u"-" ? -infinity : infinity);
    }
    if (!decimal.match(number).hasMatch())
        return std::nullopt;
    // Qt reads reals the same in every locale and says when one overflows or underflows.
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return PropertyValue(value);
}

std::optional<PropertyValue> date(QStringView text)
{
    static const QRegularExpression pattern =
        compileRegex(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z$"));
    const QRegularExpressionMatch match = pattern.match(xmlTrimmed(text));
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&match](int index) { return match.capturedView(index).toInt(); };
    const QDate day(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime when(day, time, Qt::UTC);
    // The writer keeps dates as 32-bit seconds from 2001; a date it could not write back is
    // refused here rather than read and lost later.
    const qint64 seconds = when.toSecsSinceEpoch() - referenceDateOffset;
    if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return PropertyValue(when);
}

std::optional<PropertyValue> data(QStringView text)
{
    // Writers indent wrapped lines, so every kind of XML whitespace goes, not only line breaks.
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!isXmlSpace(c))
            compact.append(c);
    }
    auto bytes = decodeBase64(QStringView(compact));
    if (!bytes)
        return std::nullopt;
    return PropertyValue(std::move(*bytes));
}

} // namespace quillmoss::XmlPlistScalars
