#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillmoss {

// Reads HTML as rich text and answers its plain text, or nothing when it cannot.
using HtmlImporter = std::function<std::optional<QString>(const QString &html)>;

// The rich-text reader of release notes: entities decoded, paragraphs, headings and list items
// ending in line breaks, nothing the notes name (images, style sheets) ever loaded, and the
// object marks that stand for images left out. `<script>` and `<style>` bodies give no text.
std::optional<QString> importHtmlAsPlainText(const QString &html);

// The plain text of `html` as `importer` reads it. When it reads nothing, a crude reading of
// the HTML itself: line breaks for <br> and for closing p, h1–h6 and li tags (lower case only),
// every other tag removed, entities left as written.
QString plainTextFromHTML(const QString &html, const HtmlImporter &importer = importHtmlAsPlainText);

// The release notes as display lines: one per line of their plain text, trimmed, without one
// leading list marker ("•", "-", "1." …) and the blanks after it, empty lines left out.
// Answers for the same HTML are remembered, as views ask for them on every draw.
QStringList releaseNoteLines(const QString &html);
// The same through another importer, remembering nothing.
QStringList releaseNoteLines(const QString &html, const HtmlImporter &importer);

} // namespace quillmoss
