#pragma once

#include "core/ParseLimit.h"
#include "core/Timestamp.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace quillmoss {

// The update feeds of Electron apps: the small YAML file inside the app that says where its
// updates live, and the per-channel YAML document the server publishes. Only the sliver of
// YAML these files use is read (top-level pairs, the "files:" list, quoted and block values),
// line by line. Nothing here fails: what cannot be read is simply missing from the answer.
namespace ElectronFeed {

// Larger documents, or documents of more lines, read as empty: real feeds are a few dozen
// lines, and the bound keeps a hostile one from costing more than a moment.
inline constexpr qint64 maxDocumentBytes = 16LL * 1024 * 1024;
inline constexpr qsizetype maxLines = 100'000;

struct FileEntry {
    QString url;
    std::optional<QString> sha512;
    std::optional<qint64> size;

    bool operator==(const FileEntry &) const = default;
};

enum class BlockStyle { Literal, Folded };
enum class Chomping { Clip, Strip, Keep };

struct BlockHeader {
    BlockStyle style = BlockStyle::Literal;
    Chomping chomping = Chomping::Clip;
    std::optional<int> indentation; // 1...9

    bool operator==(const BlockHeader &) const = default;
};

struct ScalarValue {
    QString text;
    // Lines after the key's line that the value took up; 0 for a one-line value.
    qsizetype linesTaken = 0;

    bool operator==(const ScalarValue &) const = default;
};

// Split at every line break (LF, CR, CRLF as one, VT, FF, NEL, LS, PS); empty lines are kept
// so line numbers match the text. The views point into `text`.
QList<QStringView> splitLines(QStringView text);

// The readers below read a document still being read when `limit` is reached as empty.
QMap<QString, QString> topLevelFields(QStringView text, const ParseLimit &limit = {});

// The entries of the "files:" list that name a url, in document order.
QList<FileEntry> fileEntries(QStringView text, const ParseLimit &limit = {});

// The value of a key whose line is lines[keyLine], given the text after its colon. A block
// value takes the following lines indented deeper than `minIndent`.
ScalarValue scalarValue(QStringView afterColon, const QList<QStringView> &lines, qsizetype keyLine,
                        qsizetype minIndent);

// The "|" or ">" header of a block value, or nothing when the value is plain text.
std::optional<BlockHeader> blockHeader(QStringView value);

// The text of a block value from its collected lines (blank ones empty).
QString foldBlock(const QList<QStringView> &lines, const BlockHeader &header);

// What the update check needs of a feed: its one release that fits this Mac.
struct Release {
    QString version;
    QUrl downloadURL; // always https
    std::optional<qint64> size;
    std::optional<QString> sha512; // as the feed writes it, not decoded
    std::optional<Timestamp> releaseDate;

    bool operator==(const Release &) const = default;
};

struct ArchTags {
    bool arm = false;
    bool intel = false;
    bool universal = false;

    bool operator==(const ArchTags &) const = default;
};

// The URL of the feed document named by the app's app-update.yml (generic, S3 and Spaces
// providers over https), or nothing.
std::optional<QUrl> feedURL(QStringView appUpdateYml);

// `base`, then `path` between slashes, then `fileName` as one last path component; https only.
std::optional<QUrl> joinURL(QStringView base, std::optional<QStringView> path, QStringView fileName);

// The release of the feed document fetched from `feedURL` that fits an Apple silicon or an
// Intel Mac, or nothing.
std::optional<Release> release(QStringView feedText, const QUrl &feedURL, bool appleSilicon,
                               const ParseLimit &limit = {});

ArchTags archTags(QStringView fileURL);

// Internet date-time, with or without fractional seconds.
std::optional<Timestamp> parseDate(QStringView text);

} // namespace ElectronFeed

} // namespace quillmoss
