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

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {}

    std::optional<Strings> parse()
    {
        Strings strings;
        while (skipSpaceAndComments() && !atEnd()) {
            const auto key = string();
            if (!key || !skipSpaceAndComments() || !consume(u'='))
                return std::nullopt;
            if (!skipSpaceAndComments())
                return std::nullopt;
            const auto value = string();
            if (!value || !skipSpaceAndComments())
                return std::nullopt;
            // Only the last entry may end without its semicolon.
            if (!consume(u';') && !atEnd())
                return std::nullopt;
            strings.insert(*key, *value);
        }
        if (!atEnd())
            return std::nullopt;
        return strings;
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
    return Parser(*text).parse();
}

std::optional<Strings> readFile(const QString &path)
{
    const auto bytes = readRegularFilePrefix(path, maxInputBytes + 1);
    if (!bytes)
        return std::nullopt;
    return read(*bytes);
}

} // namespace quillmoss::StringsFile
