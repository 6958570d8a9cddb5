#include "ui/detail/ReleaseNoteText.h"

#include "ui/detail/ReleaseNoteDocument.h"

#include <QHash>
#include <QRegularExpression>

namespace quillmoss {

namespace {

// Qt's reader shows the bodies of these as text; a browser never does.
QString withoutScriptsAndStyles(const QString &html)
{
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b[^>]*>.*?(</\\1\\s*>|$)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    QString text = html;
    return text.remove(hidden);
}

QString fallbackPlainText(const QString &html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"));
    static const QRegularExpression blockEnd(QStringLiteral("</(p|h[1-6]|li)>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString text = html;
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(blockEnd, QStringLiteral("\n"));
    text.remove(tag);
    return text;
}

bool isLineEnd(QChar c)
{
    // The newline set: LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList linesOf(const QString &plain)
{
    static const QRegularExpression marker(QStringLiteral("^(?:[•◦▪▫‣⁃∙·*–—-]|\\d+[.)])\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= plain.size(); ++i) {
        if (i < plain.size() && !isLineEnd(plain.at(i)))
            continue;
        QString line = plain.mid(start, i - start).trimmed();
        start = i + 1;
        line.remove(marker);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

std::optional<QString> importHtmlAsPlainText(const QString &html)
{
    ReleaseNoteDocument document;
    document.setHtml(withoutScriptsAndStyles(html));
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QString plainTextFromHTML(const QString &html, const HtmlImporter &importer)
{
    if (html.isEmpty())
        return {};
    const std::optional<QString> imported = importer ? importer(html) : std::nullopt;
    if (imported && !imported->isEmpty())
        return *imported;
    return fallbackPlainText(html);
}

QStringList releaseNoteLines(const QString &html, const HtmlImporter &importer)
{
    return linesOf(plainTextFromHTML(html, importer));
}

QStringList releaseNoteLines(const QString &html)
{
    // Views ask on every draw, from the main thread; a handful of notes are on screen at once.
    static QHash<QString, QStringList> remembered;
    if (const auto found = remembered.constFind(html); found != remembered.constEnd())
        return *found;
    if (remembered.size() >= 64)
        remembered.clear();
    QStringList lines = releaseNoteLines(html, importHtmlAsPlainText);
    remembered.insert(html, lines);
    return lines;
}

} // namespace quillmoss
