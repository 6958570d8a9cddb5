#include "platform/XmlPlistReader.h"

#include "core/XmlGuard.h"
#include "platform/XmlPlistScalars.h"

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace quillmoss {

namespace {

// Control characters and U+FFFE/U+FFFF are not XML, yet the system's writer and libplist put
// them in strings as they are. Qt's reader sees spaces in their place (one for one, so
// positions stay), and values are taken from the original text.
QString withoutCharactersXmlForbids(QStringView text)
{
    QString masked = text.toString();
    for (QChar &c : masked) {
        const char16_t u = c.unicode();
        if ((u >= 0x01 && u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            c = u' ';
    }
    return masked;
}

class Reader
{
public:
    Reader(QStringView original, const XmlPlistLimits &limits)
        : m_original(original)
        , m_masked(withoutCharactersXmlForbids(original))
        , m_xml(m_masked)
        , m_limits(limits)
    {
        m_xml.setNamespaceProcessing(false);
    }

    std::optional<PropertyValue> run()
    {
        while (!m_xml.atEnd()) {
            if (!step(m_xml.readNext()))
                return std::nullopt;
        }
        if (m_xml.hasError() || !m_stack.empty())
            return std::nullopt;
        return std::move(m_root);
    }

private:
    enum class Kind { Plist, Array, Dictionary };
    enum class Scalar { String, Integer, Real, Date, Data, True, False };

    struct Frame {
        Kind kind;
        PropertyValue::Array items;
        PropertyValue::Dictionary entries;
        std::optional<QString> key;
        std::optional<PropertyValue> only;
    };

    bool step(QXmlStreamReader::TokenType token)
    {
        switch (token) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::DTD:
            return true;
        case QXmlStreamReader::Characters:
            // Between values only layout is allowed.
            return m_xml.isWhitespace();
        case QXmlStreamReader::StartElement:
            return startElement(m_xml.qualifiedName());
        case QXmlStreamReader::EndElement:
            return endContainer();
        default:
            // Errors and references to entities nobody declared.
            return false;
        }
    }

    bool startElement(QStringView name)
    {
        if (name == u"plist") {
            if (!m_stack.empty() || m_root)
                return false;
            m_stack.push_back(Frame{Kind::Plist, {}, {}, {}, {}});
            return true;
        }
        if (name == u"array" || name == u"dict") {
            if (!acceptsValue() || containerDepth() >= m_limits.maxDepth || !count())
                return false;
            m_stack.push_back(Frame{name == u"array" ? Kind::Array : Kind::Dictionary, {}, {}, {}, {}});
            return true;
        }
        if (name == u"key")
            return startKey();
        // Named before the text is read: reading on reuses the buffer `name` looks into.
        const auto kind = scalarKind(name);
        if (!kind || !acceptsValue() || !count())
            return false;
        const auto text = scalarText();
        if (!text)
            return false;
        std::optional<PropertyValue> value;
        switch (*kind) {
        case Scalar::String:
            value = PropertyValue(*text);
            break;
        case Scalar::Integer:
            value = XmlPlistScalars::integer(*text);
            break;
        case Scalar::Real:
            value = XmlPlistScalars::real(*text);
            break;
        case Scalar::Date:
            value = XmlPlistScalars::date(*text);
            break;
        case Scalar::Data:
            value = XmlPlistScalars::data(*text);
            break;
        case Scalar::True:
        case Scalar::False:
            if (XmlPlistScalars::isBlank(*text))
                value = PropertyValue(*kind == Scalar::True);
            break;
        }
        return value && place(std::move(*value));
    }

    static std::optional<Scalar> scalarKind(QStringView name)
    {
        static const std::pair<QStringView, Scalar> names[] = {
            {u"string", Scalar::String}, {u"integer", Scalar::Integer}, {u"real", Scalar::Real},
            {u"date", Scalar::Date},     {u"data", Scalar::Data},       {u"true", Scalar::True},
            {u"false", Scalar::False},
        };
        for (const auto &[spelled, kind] : names) {
            if (name == spelled)
                return kind;
        }
        return std::nullopt;
    }

    bool startKey()
    {
        if (m_stack.empty() || m_stack.back().kind != Kind::Dictionary || m_stack.back().key || !count())
            return false;
        auto key = scalarText();
        // A repeated key would leave one of its values unread.
        if (!key || m_stack.back().entries.contains(*key))
            return false;
        m_stack.back().key = std::move(key);
        return true;
    }

    // The text of the scalar element just started, read up to its end tag from the original
    // document; nothing when the element holds more than character data.
    std::optional<QString> scalarText()
    {
        const qint64 start = m_xml.characterOffset();
        while (true) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                continue;
            case QXmlStreamReader::EndElement: {
                const qint64 end = m_xml.characterOffset();
                if (end == start) // <string/>
                    return QString();
                // The end tag is the last '<' before where the reader stands.
                const qsizetype contentEnd = m_original.lastIndexOf(u'<', qsizetype(end) - 1);
                if (contentEnd < start)
                    return std::nullopt;
                return XmlPlistScalars::resolved(m_original.sliced(qsizetype(start), contentEnd - qsizetype(start)));
            }
            default:
                return std::nullopt;
            }
        }
    }

    bool endContainer()
    {
        if (m_stack.empty())
            return false;
        Frame done = std::move(m_stack.back());
        m_stack.pop_back();
        switch (done.kind) {
        case Kind::Plist:
            if (!done.only)
                return false;
            m_root = std::move(done.only);
            return true;
        case Kind::Array:
            return place(PropertyValue(std::move(done.items)));
        case Kind::Dictionary:
            // A key without its value.
            return !done.key && place(PropertyValue(std::move(done.entries)));
        }
        return false;
    }

    bool acceptsValue() const
    {
        if (m_stack.empty())
            return !m_root;
        const Frame &top = m_stack.back();
        switch (top.kind) {
        case Kind::Plist:
            return !top.only;
        case Kind::Array:
            return true;
        case Kind::Dictionary:
            return top.key.has_value();
        }
        return false;
    }

    bool place(PropertyValue value)
    {
        if (!acceptsValue())
            return false;
        if (m_stack.empty()) {
            // A document may be a bare value without <plist> around it.
            m_root = std::move(value);
            return true;
        }
        Frame &top = m_stack.back();
        switch (top.kind) {
        case Kind::Plist:
            top.only = std::move(value);
            break;
        case Kind::Array:
            top.items.append(std::move(value));
            break;
        case Kind::Dictionary:
            top.entries.insert(*top.key, std::move(value));
            top.key.reset();
            break;
        }
        return true;
    }

    int containerDepth() const
    {
        const bool inPlist = !m_stack.empty() && m_stack.front().kind == Kind::Plist;
        return int(m_stack.size()) - (inPlist ? 1 : 0);
    }

    bool count() { return ++m_values <= m_limits.maxValues; }

    QStringView m_original;
    QString m_masked;
    QXmlStreamReader m_xml;
    XmlPlistLimits m_limits;
    std::vector<Frame> m_stack;
    std::optional<PropertyValue> m_root;
    qsizetype m_values = 0;
};

} // namespace

std::optional<PropertyValue> readXmlPlist(const QByteArray &bytes, const XmlPlistLimits &limits)
{
    const auto text = XmlGuard::decodedText(bytes);
    // A lone surrogate would pass the XML reader, but no string holding one can be written back.
    if (!text || !XmlGuard::attributesWithinLimit(*text) || !QStringView(*text).isValidUtf16())
        return std::nullopt;
    return Reader(*text, limits).run();
}

} // namespace quillmoss
