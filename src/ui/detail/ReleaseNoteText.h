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
// object marks that stand for images left out. It is handed notes the guard has read
// (ReleaseNoteGuard), which takes out scripts and style sheets, among others.
std::optional<QString> importHtmlAsPlainText(const QString &html);

// The plain text of `html`: the guard reads it first, then `importer` reads what the guard
// kept. When the note nests too deep, or the importer reads nothing, a crude reading of the
// note as written instead: line breaks for <br> and for closing p, h1–h6 and li tags (lower
// case only), every other tag removed, entities left as written. A note cut at the guard's
// limits ends in a line "…". Either is logged, once for each call.
QString plainTextFromHTML(const QString &html, const HtmlImporter &importer = importHtmlAsPlainText);

// Plain text as display lines: one per line, trimmed, without one leading list marker ("•",
// "-", "1." …) and the blanks after it, empty lines left out.
QStringList releaseNoteLinesOf(const QString &plainText);

// The release notes as display lines: releaseNoteLinesOf(plainTextFromHTML(html, importer)).
// Takes as long as the guard lets the reader take: views ask ReleaseNoteCache instead.
QStringList releaseNoteLines(const QString &html, const HtmlImporter &importer = importHtmlAsPlainText);

} // namespace quillmoss
