#include "core/XmlGuard.h"

#include "core/Regex.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>

#include <cstddef>

namespace quillmoss::XmlGuard {

namespace {

// Where the markup that starts one character before `from` ends, and what it carries. Quoted
// text is skipped as a whole: a '>' or '=' inside an attribute value is part of the value.
struct Markup {
    qsizetype end = 0;
    int attributes = 0;
    bool internalSubset = false;
};

Markup scanMarkup(QStringView text, qsizetype from, bool isDeclaration)
{
    Markup markup{text.size(), 0, false};
    const char16_t *const data = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t c = data[i];
        // Names, spaces and everything past '>' but '[' mean nothing here.
        if (c > u'>' && c != u'[')
            continue;
        switch (c) {
        case u'"':
        case u'\'':
            // A value is skipped in one search; an unclosed one runs to the end of the text.
            i = text.indexOf(QChar(c), i + 1);
            if (i < 0)
                return markup;
            break;
        case u'=':
            // In a well-formed tag every attribute has exactly one '=' outside its value.
            if (++markup.attributes > maxAttributesPerElement) {
                markup.end = i;
                return markup;
            }
            break;
        case u'[':
            if (isDeclaration) {
                markup.internalSubset = true;
                markup.end = i;
                return markup;
            }
            break;
        case u'<':
            // Not allowed here: the reader stops at it, and it may start the next markup.
            markup.end = i;
            return markup;
        case u'>':
            markup.end = i + 1;
            return markup;
        default:
            break;
        }
    }
    return markup;
}

// Just past `terminator`, or the end of the text when it never comes (the reader then fails on
// the unfinished construct). Its first character is searched for alone: comments and CDATA
// sections hold long texts, and a single character is found far faster than a string.
qsizetype pastTerminator(QStringView text, qsizetype from, QStringView terminator)
{
    for (qsizetype at = from; (at = text.indexOf(terminator.front(), at)) >= 0; ++at) {
        if (text.sliced(at).startsWith(terminator))
            return at + terminator.size();
    }
    return text.size();
}

// The encoding an XML declaration at the very start names, read as ASCII (every encoding that
// needs a declaration spells it in ASCII bytes).
std::optional<QByteArray> declaredEncoding(QByteArrayView document)
{
    static const QRegularExpression declaration =
        compileRegex(QStringLiteral("^<\\?xml[ \\t\\r\\n][^>]*?encoding[ \\t\\r\\n]*=[ \\t\\r\\n]*"
                                    "([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    if (!document.startsWith("<?xml"))
        return std::nullopt;
    const QByteArrayView head = document.first(std::min<qsizetype>(document.size(), 1024));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(head));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(2).toLatin1();
}

} // namespace

std::optional<QString> decodedText(QByteArrayView document)
{
    QStringDecoder decoder;
    if (const auto marked = QStringConverter::encodingForData(document, u'<')) {
        decoder = QStringDecoder(*marked);
    } else if (const auto declared = declaredEncoding(document)) {
        decoder = QStringDecoder(declared->constData());
    } else {
        decoder = QStringDecoder(QStringConverter::Utf8);
    }
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(document);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool attributesWithinLimit(QStringView text, const ParseLimit &limit)
{
    qsizetype at = 0;
    for (std::size_t step = 0; (at = text.indexOf(u'<', at)) >= 0; ++step) {
        if (limit.reachedAt(step))
            return false;
        const QStringView rest = text.sliced(at);
        const char16_t next = rest.size() > 1 ? rest[1].unicode() : 0;
        if (next == u'!' && rest.startsWith(u"<!--")) {
            at = pastTerminator(text, at + 4, u"-->");
        } else if (next == u'!' && rest.startsWith(u"<![CDATA[")) {
            at = pastTerminator(text, at + 9, u"]]>");
        } else if (next == u'?') {
            at = pastTerminator(text, at + 2, u"?>");
        } else {
            const Markup markup = scanMarkup(text, at + 1, next == u'!');
            if (markup.attributes > maxAttributesPerElement || markup.internalSubset)
                return false;
            at = markup.end;
        }
    }
    return true;
}

} // namespace quillmoss::XmlGuard
