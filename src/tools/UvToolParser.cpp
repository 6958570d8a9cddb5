#include "tools/UvToolParser.h"

#include "tools/ToolText.h"

#include <QStringList>

namespace quillmoss::UvToolParser {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// The text between `opening` and the next `closing` after it.
std::optional<QString> enclosed(QStringView line, QStringView opening, QChar closing)
{
    const qsizetype start = line.indexOf(opening);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + opening.size();
    const qsizetype end = line.indexOf(closing, from);
    if (end < 0)
        return std::nullopt;
    return line.sliced(from, end - from).toString();
}

// uv prints the newest version after the requirement as "(latest: v24.3.0)"; the bracketed
// form is read first.
std::optional<QString> latestVersion(QStringView line)
{
    if (std::optional<QString> latest = enclosed(line, u"[latest: ", u']'))
        return latest;
    std::optional<QString> latest = enclosed(line, u"(latest: ", u')');
    if (latest && latest->startsWith(u'v'))
        latest->remove(0, 1);
    return latest;
}

} // namespace

QList<Tool> parse(QStringView text)
{
    QList<Tool> tools;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        if (i > start) {
            if (std::optional<Tool> tool = parseLine(text.sliced(start, i - start)))
                tools.append(std::move(*tool));
        }
        start = i + 1;
    }
    return tools;
}

std::optional<Tool> parseLine(QStringView line)
{
    const QStringView trimmed = trimmedBlanks(line);
    if (trimmed.isEmpty() || trimmed.startsWith(u'-'))
        return std::nullopt;
    // The name and the version are the first two words; what follows them is read by its
    // markers.
    const QList<QStringView> words = trimmed.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || !words.at(1).startsWith(u'v'))
        return std::nullopt;
    return Tool{words.at(0).toString(), words.at(1).sliced(1).toString(), latestVersion(trimmed),
                enclosed(trimmed, u"[required: ", u']')};
}

} // namespace quillmoss::UvToolParser
