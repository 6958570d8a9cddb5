/*
 * Turns a release note's HTML into plain text, and that text into display lines. The guard reads
 * the note first and its markup goes to the importer; when that gives nothing, a pattern-based
 * reading of the note as written takes over. The text is then split at line ends, trimmed and
 * stripped of list markers.
 */
#include "ui/detail/ReleaseNoteText.h"

#include "ui/detail/ReleaseNoteDocument.h"
#include "ui/detail/ReleaseNoteGuard.h"
#include "ui/foundation/UiLog.h"

#include <QRegularExpression>

namespace quillmoss {

namespace {

QString fallbackPlainText(const QString &html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"));
    static const QRegularExpression blockEnd(QStringLiteral("</(p|h[1-6]|li)>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString text = html;
    // Both replacements must come before the last pattern, which matches these tags too: two
    // paragraphs "a" and "b" would otherwise run together as "ab".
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

} // namespace

std::optional<QString> importHtmlAsPlainText(const QString &html)
{
    ReleaseNoteDocument document;
    document.setHtml(html);
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QString plainTextFromHTML(const QString &html, const HtmlImporter &importer)
{
    if (html.isEmpty())
        return {};
    const GuardedReleaseNote note = ReleaseNoteGuard::guard(html);
    if (note.flattened)
        qCWarning(lcUi).noquote() << "Release notes nest deeper than" << ReleaseNoteGuard::maxDepth
                                  << "levels: read as plain text";
    if (note.cut)
        qCWarning(lcUi).noquote() << "Release notes of" << html.size() << "characters cut after" << note.text.size()
                                  << "at a limit: characters" << ReleaseNoteGuard::maxLength << "elements"
                                  << ReleaseNoteGuard::maxElements << "table cells" << ReleaseNoteGuard::maxTableCells;
    const std::optional<QString> imported = note.flattened || !importer ? std::nullopt : importer(note.html);
    // An empty result counts as a failed import. The fallback reads note.text because the guard
    // leaves note.html empty for a flattened note.
    QString text = imported && !imported->isEmpty() ? *imported : fallbackPlainText(note.text);
    // The notes go on past what is shown.
    if (note.cut)
        text += QStringLiteral("\n…");
    return text;
}

QStringList releaseNoteLinesOf(const QString &plain)
{
    // The blanks after the marker are required, so "1. Fix" becomes "Fix" while "1.5 times" keeps
    // its number.
    static const QRegularExpression marker(QStringLiteral("^(?:[•◦▪▫‣⁃∙·*–—-]|\\d+[.)])\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QStringList lines;
    qsizetype start = 0;
    // Runs one step past the last character, so text without a final line end still yields its
    // last line. CRLF ends two lines, and the empty one between is dropped below.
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

QStringList releaseNoteLines(const QString &html, const HtmlImporter &importer)
{
    return releaseNoteLinesOf(plainTextFromHTML(html, importer));
}

} // namespace quillmoss
