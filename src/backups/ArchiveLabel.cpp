/*
 * Builds a file name label from an app's version and build texts. Blank texts drop out first, the
 * remaining ones are joined, forbidden characters are replaced, and the cut comes last so that it
 * measures the finished text.
 */
#include "backups/ArchiveLabel.h"

#include <QStringView>

namespace quillmoss {

namespace {

std::optional<QString> present(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

qsizetype utf8Bytes(char32_t codePoint)
{
    // A surrogate without its partner falls in the third range and counts as three bytes.
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The longest start of `text` that takes at most `limit` bytes of UTF-8, never ending inside a
// surrogate pair.
QString cutToUtf8Bytes(const QString &text, qsizetype limit)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1)) : text.at(end).unicode();
        // Counted before `end` moves, so the character that breaks the limit stays out. With a
        // limit of 4, "aé€" counts 1, 3, then 6, and "aé" is returned.
        bytes += utf8Bytes(codePoint);
        if (bytes > limit)
            break;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace

QString archiveLabel(const VersionAndBuild &texts)
{
    const std::optional<QString> version = present(texts.version);
    const std::optional<QString> build = present(texts.build);
    QString label = version ? *version : build ? *build : QStringLiteral("previous");
    // With only a build "2100" the label is already "2100", so nothing is appended.
    if (build && *build != label)
        label += QStringLiteral(" (") + *build + u')';
    for (QChar &character : label) {
        if (character == u'/' || character == u':' || character == QChar(0))
            character = u'-';
    }
    return cutToUtf8Bytes(label, maxArchiveLabelBytes);
}

} // namespace quillmoss
