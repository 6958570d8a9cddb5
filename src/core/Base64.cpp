#include "core/Base64.h"

#include <QChar>

#include <array>
#include <cstdint>

namespace quillmoss {

namespace {

constexpr int notBase64 = -1;

constexpr std::array<int, 128> alphabetValues()
{
    std::array<int, 128> values{};
    values.fill(notBase64);
    for (int i = 0; i < 26; ++i) {
        values['A' + i] = i;
        values['a' + i] = 26 + i;
    }
    for (int i = 0; i < 10; ++i)
        values['0' + i] = 52 + i;
    values['+'] = 62;
    values['/'] = 63;
    return values;
}

constexpr std::array<int, 128> alphabet = alphabetValues();

std::uint32_t codeOf(char unit)
{
    return static_cast<unsigned char>(unit);
}

std::uint32_t codeOf(QChar unit)
{
    return unit.unicode();
}

// Works on any sequence of code units (bytes or UTF-16) so both overloads share one decoder.
template <typename Units>
std::optional<QByteArray> decode(const Units &text, Base64LineBreaks lineBreaks)
{
    QByteArray significant;
    significant.reserve(text.size());
    for (const auto unit : text) {
        const std::uint32_t code = codeOf(unit);
        if ((code == '\n' || code == '\r') && lineBreaks == Base64LineBreaks::Allow)
            continue;
        if (code != '=' && (code >= alphabet.size() || alphabet[code] == notBase64))
            return std::nullopt;
        significant.append(static_cast<char>(code));
    }
    if (significant.size() % 4 != 0)
        return std::nullopt;
    // "=" may stand only in the last one or two places.
    qsizetype padding = 0;
    if (significant.endsWith("=="))
        padding = 2;
    else if (significant.endsWith('='))
        padding = 1;
    if (significant.indexOf('=') != -1 && significant.indexOf('=') < significant.size() - padding)
        return std::nullopt;

    QByteArray out;
    out.reserve(significant.size() / 4 * 3);
    for (qsizetype at = 0; at < significant.size(); at += 4) {
        std::uint32_t group = 0;
        for (qsizetype i = 0; i < 4; ++i) {
            const char c = significant[at + i];
            group = (group << 6) | static_cast<std::uint32_t>(c == '=' ? 0 : alphabet[static_cast<unsigned char>(c)]);
        }
        out.append(static_cast<char>((group >> 16) & 0xff));
        out.append(static_cast<char>((group >> 8) & 0xff));
        out.append(static_cast<char>(group & 0xff));
    }
    out.chop(padding);
    return out;
}

} // namespace

std::optional<QByteArray> decodeBase64(QByteArrayView text, Base64LineBreaks lineBreaks)
{
    return decode(text, lineBreaks);
}

std::optional<QByteArray> decodeBase64(QStringView text, Base64LineBreaks lineBreaks)
{
    return decode(text, lineBreaks);
}

} // namespace quillmoss
