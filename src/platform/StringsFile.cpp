#include "platform/StringsFile.h"

#include "platform/PropertyList.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QStringDecoder>

namespace quillmoss::StringsFile {

namespace {

std::optional<QString> decode(const QByteArray &bytes)
{
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    qsizetype markLength = 0;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        markLength = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringDecoder::Utf16BE;
        markLength = 2;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        markLength = 3;
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(markLength));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isTokenCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.'
           || u == '-';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Old-style property-list text: a strings file is the body of a dictionary without its braces,
// and a property list is one value, a dictionary, array, string or <hex> data.
class Parser
{
public:
    enum class Values { StringsOnly, Any };

    Parser(const QString &text, Values values)
        : m_text(text)
        , m_values(values)
    {}

    std::optional<Strings> parseStrings()
    {
        const auto entries = dictionaryBody(0, std::nullopt);
        if (!entries)
            return std::nullopt;
        Strings strings;
        for (auto entry = entries->cbegin(); entry != entries->cend(); ++entry)
            strings.insert(entry.key(), *entry.value().asString());
        return strings;
    }

    std::optional<PropertyValue> parsePropertyList()
    {
        if (!skipSpaceAndComments())
            return std::nullopt;
        if (atEnd())
            return PropertyValue(PropertyValue::Dictionary());
        // One value filling the text, else a braceless dictionary as a strings file holds.
        auto single = value(0);
        if (single && skipSpaceAndComments() && atEnd())
            return single;
        m_position = 0;
        auto entries = dictionaryBody(0, std::nullopt);
        if (!entries)
            return std::nullopt;
        return PropertyValue(std::move(*entries));
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text.at(m_position + ahead) : QChar();
    }

    bool consume(char16_t expected)
    {
        if (atEnd() || peek() != QChar(expected))
            return false;
        ++m_position;
        return true;
    }

    // False only for a comment that never ends.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                ++m_position;
            } else if (peek() == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n' && peek() != u'\r')
                    ++m_position;
            } else if (peek() == u'/' && peek(1) == u'*') {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_position + 2);
                if (end < 0)
                    return false;
                m_position = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // `key = value;` entries up to `closing` (or the end of the text when there is none, where
    // the last entry may lack its semicolon).
    std::optional<PropertyValue::Dictionary> dictionaryBody(int depth, std::optional<char16_t> closing)
    {
        PropertyValue::Dictionary entries;
        while (skipSpaceAndComments() && !atEnd()) {
            if (closing && peek() == QChar(*closing))
                return entries;
            const auto key = string();
            if (!key || !skipSpaceAndComments() || !consume(u'=') || !skipSpaceAndComments())
                return std::nullopt;
            auto entry = entryValue(depth);
            if (!entry || !skipSpaceAndComments())
                return std::nullopt;
            if (!consume(u';') && (closing || !atEnd()))
                return std::nullopt;
            entries.insert(*key, std::move(*entry));
        }
        if (closing || !atEnd())
            return std::nullopt;
        return entries;
    }

    std::optional<PropertyValue> entryValue(int depth)
    {
        if (m_values == Values::StringsOnly) {
            auto text = string();
            return text ? std::optional<PropertyValue>(PropertyValue(*text)) : std::nullopt;
        }
        return value(depth + 1);
    }

    std::optional<PropertyValue> value(int depth)
    {
        // Each level of nesting is a level of recursion: hostile text must not exhaust the stack.
        if (depth > PropertyList::maxDepth)
            return std::nullopt;
        if (consume(u'{')) {
            auto entries = dictionaryBody(depth, u'}');
            if (!entries || !consume(u'}'))
                return std::nullopt;
            return PropertyValue(std::move(*entries));
        }
        if (consume(u'('))
            return array(depth);
        if (consume(u'<'))
            return data();
        auto text = string();
        return text ? std::optional<PropertyValue>(PropertyValue(*text)) : std::nullopt;
    }

    // After "(": values separated by commas, a comma after the last allowed.
    std::optional<PropertyValue> array(int depth)
    {
        PropertyValue::Array items;
        while (skipSpaceAndComments() && !atEnd()) {
            if (consume(u')'))
                return PropertyValue(std::move(items));
            auto item = value(depth + 1);
            if (!item || !skipSpaceAndComments())
                return std::nullopt;
            items.append(std::move(*item));
            if (!consume(u',') && peek() != u')')
                return std::nullopt;
        }
        return std::nullopt;
    }

    // After "<": pairs of hex digits, blanks between them allowed, up to ">".
    std::optional<PropertyValue> data()
    {
        QByteArray bytes;
        int high = -1;
        while (!atEnd()) {
            const QChar c = m_text.at(m_position++);
            if (c == u'>')
                return high < 0 ? std::optional<PropertyValue>(PropertyValue(bytes)) : std::nullopt;
            if (c.isSpace())
                continue;
            const int digit = hexValue(c);
            if (digit < 0)
                return std::nullopt;
            if (high < 0) {
                high = digit;
            } else {
                bytes.append(char(high * 16 + digit));
                high = -1;
            }
        }
        return std::nullopt;
    }

    std::optional<QString> string()
    {
        if (consume(u'"'))
            return quoted();
        const qsizetype start = m_position;
        while (!atEnd() && isTokenCharacter(peek()))
            ++m_position;
        if (m_position == start)
            return std::nullopt;
        return m_text.mid(start, m_position - start);
    }

    std::optional<QString> quoted()
    {
        QString result;
        while (!atEnd()) {
            const QChar c = m_text.at(m_position++);
            if (c == u'"')
                return result.isValidUtf16() ? std::optional(result) : std::nullopt;
            if (c != u'\\') {
                result.append(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar escaped = m_text.at(m_position++);
            switch (escaped.unicode()) {
            case 'n':
                result.append(u'\n');
                break;
            case 't':
                result.append(u'\t');
                break;
            case 'r':
                result.append(u'\r');
                break;
            case 'U': {
                const auto unit = hexUnit();
                if (!unit)
                    return std::nullopt;
                result.append(QChar(*unit));
                break;
            }
            default: // \" \\ and any other escaped character stand for themselves
                result.append(escaped);
                break;
            }
        }
        return std::nullopt;
    }

    std::optional<char16_t> hexUnit()
    {
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = atEnd() ? -1 : hexValue(peek());
            if (digit < 0)
                return std::nullopt;
            unit = char16_t(unit * 16 + digit);
            ++m_position;
        }
        return unit;
    }

    const QString &m_text;
    Values m_values;
    qsizetype m_position = 0;
};

std::optional<Strings> fromPropertyList(const QByteArray &bytes)
{
    const auto value = PropertyList::read(bytes);
    const auto dictionary = value ? value->asDictionary() : std::nullopt;
    if (!dictionary)
        return std::nullopt;
    Strings strings;
    for (auto entry = dictionary->cbegin(); entry != dictionary->cend(); ++entry) {
        if (const auto text = entry.value().asString())
            strings.insert(entry.key(), *text);
    }
    return strings;
}

} // namespace

std::optional<Strings> read(const QByteArray &bytes)
{
    if (bytes.size() > maxInputBytes)
        return std::nullopt;
    if (bytes.startsWith("bplist00"))
        return fromPropertyList(bytes);
    const auto text = decode(bytes);
    if (!text)
        return std::nullopt;
    // No strings-file entry starts with '<', so this can only be an XML property list.
    if (text->trimmed().startsWith(u'<'))
        return fromPropertyList(bytes);
    return Parser(*text, Parser::Values::StringsOnly).parseStrings();
}

std::optional<PropertyValue> readPropertyList(const QByteArray &bytes)
{
    if (bytes.size() > maxInputBytes)
        return std::nullopt;
    const auto text = decode(bytes);
    if (!text)
        return std::nullopt;
    return Parser(*text, Parser::Values::Any).parsePropertyList();
}

std::optional<Strings> readFile(const QString &path)
{
    const auto bytes = readRegularFilePrefix(path, maxInputBytes + 1);
    if (!bytes)
        return std::nullopt;
    return read(*bytes);
}

} // namespace quillmoss::StringsFile
