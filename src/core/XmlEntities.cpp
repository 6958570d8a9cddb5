#include "core/XmlEntities.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace quillmoss {

namespace {

// Past this a reference names no character; stopping early keeps the arithmetic bounded.
constexpr char32_t maxCodePoint = 0x10FFFF;

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= maxCodePoint);
}

// The character of a numeric reference's body ("#38", "#x26"), when it names one.
std::optional<char32_t> numericReference(QStringView body)
{
    if (body.size() < 2 || body.front() != u'#')
        return std::nullopt;
    const bool hex = body[1] == u'x';
    const QStringView digits = body.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    const int base = hex ? 16 : 10;
    char32_t value = 0;
    for (const QChar c : digits) {
        const int digit = xmlDigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + char32_t(digit);
        if (value > maxCodePoint)
            return std::nullopt;
    }
    if (!isXmlChar(value))
        return std::nullopt;
    return value;
}

std::optional<char32_t> namedReference(QStringView body)
{
    static constexpr std::array<std::pair<QLatin1StringView, char32_t>, 5> entities{{
        {QLatin1StringView("amp"), U'&'},
        {QLatin1StringView("lt"), U'<'},
        {QLatin1StringView("gt"), U'>'},
        {QLatin1StringView("quot"), U'"'},
        {QLatin1StringView("apos"), U'\''},
    }};
    for (const auto &[name, character] : entities) {
        if (body == name)
            return character;
    }
    return std::nullopt;
}

} // namespace

int xmlDigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

QString decodeXmlEntities(QStringView text)
{
    // Longer than any reference worth reading ("&#x0010FFFF;" with a few leading zeros).
    constexpr qsizetype maxBody = 16;
    QString decoded;
    decoded.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype amp = text.indexOf(u'&', position);
        if (amp < 0)
            break;
        decoded += text.sliced(position, amp - position);
        // Only a short stretch is searched, so text full of bare "&" stays linear.
        const QStringView after = text.sliced(amp + 1);
        const qsizetype length = after.first(std::min(after.size(), maxBody + 1)).indexOf(u';');
        std::optional<char32_t> character;
        if (length > 0) {
            const QStringView body = after.first(length);
            character = body.front() == u'#' ? numericReference(body) : namedReference(body);
        }
        if (!character) {
            decoded += u'&';
            position = amp + 1;
            continue;
        }
        const char32_t one[] = {*character};
        decoded += QString::fromUcs4(one, 1);
        position = amp + 1 + length + 1;
    }
    decoded += text.sliced(position);
    return decoded;
}

} // namespace quillmoss
