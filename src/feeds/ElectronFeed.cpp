#include "feeds/ElectronFeed.h"

#include <QChar>

#include <limits>

namespace quillmoss::ElectronFeed {

namespace {

// Horizontal white space only: tab and the space separators. Line breaks never reach here
// except where the assembled block text is trimmed.
bool isWhiteSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isLineBreakOrWhiteSpace(QChar c)
{
    return isWhiteSpace(c) || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85)
           || c == QChar(0x2028) || c == QChar(0x2029);
}

template <typename Predicate>
QStringView trimmed(QStringView text, Predicate drop)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text[begin]))
        ++begin;
    while (end > begin && drop(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView trimmedWhiteSpace(QStringView text)
{
    return trimmed(text, isWhiteSpace);
}

bool isBlank(QStringView line)
{
    return trimmedWhiteSpace(line).isEmpty();
}

qsizetype leadingSpaces(QStringView line)
{
    qsizetype count = 0;
    while (count < line.size() && line[count] == u' ')
        ++count;
    return count;
}

bool opensIndented(QStringView line)
{
    return line.startsWith(u' ') || line.startsWith(u'-');
}

// Lines of a document within the reader's bounds; an oversized document reads as empty.
QList<QStringView> documentLines(QStringView text)
{
    if (text.size() > maxDocumentBytes)
        return {};
    QList<QStringView> lines = splitLines(text);
    if (lines.size() > maxLines)
        return {};
    return lines;
}

// Decimal with an optional sign and nothing else, within 64 bits.
std::optional<qint64> parseSize(QStringView text)
{
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate as a negative number so the most negative value fits too.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

} // namespace

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool isBreak = c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85)
                             || c == QChar(0x2028) || c == QChar(0x2029);
        if (!isBreak)
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

std::optional<BlockHeader> blockHeader(QStringView value)
{
    const qsizetype comment = value.indexOf(u'#');
    const QStringView header = trimmedWhiteSpace(comment < 0 ? value : value.first(comment));
    if (header.isEmpty() || (header.front() != u'|' && header.front() != u'>'))
        return std::nullopt;
    BlockHeader result;
    result.style = header.front() == u'|' ? BlockStyle::Literal : BlockStyle::Folded;
    for (const QChar c : header.sliced(1)) {
        if (c == u'-')
            result.chomping = Chomping::Strip;
        else if (c == u'+')
            result.chomping = Chomping::Keep;
        else if (c >= u'1' && c <= u'9')
            result.indentation = c.unicode() - u'0';
        else
            return std::nullopt;
    }
    return result;
}

QString foldBlock(const QList<QStringView> &lines, const BlockHeader &header)
{
    qsizetype indentation = 0;
    if (header.indentation) {
        indentation = *header.indentation;
    } else {
        for (const QStringView line : lines) {
            if (!isBlank(line)) {
                indentation = leadingSpaces(line);
                break;
            }
        }
    }

    QList<QStringView> body;
    body.reserve(lines.size());
    qsizetype lastNonEmpty = -1;
    for (const QStringView line : lines) {
        if (isBlank(line)) {
            body.append(QStringView());
            continue;
        }
        body.append(line.sliced(std::min(leadingSpaces(line), indentation)));
        lastNonEmpty = body.size() - 1;
    }
    body.resize(lastNonEmpty + 1);

    QString text;
    if (header.style == BlockStyle::Literal) {
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (i > 0)
                text += u'\n';
            text += body[i];
        }
        return text;
    }

    // Folded: single breaks between plain lines become spaces, runs of empty lines become
    // breaks, and lines indented beyond the block keep their breaks.
    auto indentedMore = [](QStringView line) { return line.startsWith(u' ') || line.startsWith(u'\t'); };
    qsizetype emptyRun = 0;
    QStringView previous;
    bool first = true;
    for (const QStringView line : body) {
        if (line.isEmpty()) {
            ++emptyRun;
            continue;
        }
        if (first)
            text += QString(emptyRun, u'\n');
        else if (indentedMore(line) || indentedMore(previous))
            text += QString(emptyRun + 1, u'\n');
        else if (emptyRun == 0)
            text += u' ';
        else
            text += QString(emptyRun, u'\n');
        text += line;
        previous = line;
        first = false;
        emptyRun = 0;
    }
    return text;
}

ScalarValue scalarValue(QStringView afterColon, const QList<QStringView> &lines, qsizetype keyLine, qsizetype minIndent)
{
    const QStringView value = trimmedWhiteSpace(afterColon);
    const auto header = blockHeader(value);
    if (!header)
        return {trimmed(value, [](QChar c) { return c == u'"' || c == u'\''; }).toString(), 0};

    QList<QStringView> collected;
    qsizetype linesTaken = 0;
    for (qsizetype i = keyLine + 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (isBlank(line)) {
            collected.append(QStringView());
            continue;
        }
        if (leadingSpaces(line) <= minIndent)
            break;
        collected.append(line);
        linesTaken = collected.size();
    }
    return {trimmed(foldBlock(collected, *header), isLineBreakOrWhiteSpace).toString(), linesTaken};
}

QMap<QString, QString> topLevelFields(QStringView text, const ParseLimit &limit)
{
    const QList<QStringView> lines = documentLines(text);
    QMap<QString, QString> fields;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (limit.reachedAt(std::size_t(i)))
            return {};
        const QStringView line = lines[i];
        if (opensIndented(line))
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = trimmedWhiteSpace(line.first(colon));
        if (key.isEmpty())
            continue;
        fields.insert(key.toString(), scalarValue(line.sliced(colon + 1), lines, i, 0).text);
    }
    return fields;
}

QList<FileEntry> fileEntries(QStringView text, const ParseLimit &limit)
{
    const QList<QStringView> lines = documentLines(text);
    QList<FileEntry> entries;
    bool inFiles = false;
    qsizetype skipUntil = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (limit.reachedAt(std::size_t(i)))
            return {};
        const QStringView line = lines[i];
        if (i <= skipUntil || isBlank(line))
            continue;
        if (!opensIndented(line)) {
            inFiles = line.startsWith(u"files:");
            continue;
        }
        if (!inFiles)
            continue;
        qsizetype indentation = leadingSpaces(line);
        QStringView content = trimmedWhiteSpace(line);
        if (content.startsWith(u"- ")) {
            entries.append(FileEntry{});
            content = content.sliced(2);
            indentation += 2;
        }
        const qsizetype colon = content.indexOf(u':');
        if (entries.isEmpty() || colon < 0)
            continue;
        const QStringView key = trimmedWhiteSpace(content.first(colon));
        const ScalarValue value = scalarValue(content.sliced(colon + 1), lines, i, indentation);
        skipUntil = i + value.linesTaken;
        FileEntry &entry = entries.last();
        if (key == u"url")
            entry.url = value.text;
        else if (key == u"sha512")
            entry.sha512 = value.text;
        else if (key == u"size")
            entry.size = parseSize(value.text);
    }
    entries.removeIf([](const FileEntry &entry) { return entry.url.isEmpty(); });
    return entries;
}

} // namespace quillmoss::ElectronFeed
