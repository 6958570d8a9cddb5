#pragma once

#include "core/Timestamp.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace quillmoss {

// One delta download of a feed item: a patch from an older build to the item's release.
struct RawDeltaItem {
    QUrl url;
    QString deltaFrom; // the build the patch applies to
    std::optional<qint64> length;
    std::optional<QString> edSignature;

    bool operator==(const RawDeltaItem &) const = default;
};

// One "item" of an appcast exactly as the feed wrote it, before any judgement of which
// items fit this Mac. Element texts are trimmed; attribute values are kept as written.
struct RawAppcastItem {
    std::optional<QString> version;
    std::optional<QString> shortVersion;
    std::optional<QString> minimumSystemVersion;
    std::optional<QString> maximumSystemVersion;
    std::optional<QString> channel;
    std::optional<QUrl> enclosureURL;
    std::optional<qint64> enclosureLength;
    std::optional<QString> edSignature;
    std::vector<RawDeltaItem> deltas;
    std::optional<QUrl> releaseNotesURL;
    std::optional<QString> descriptionHTML;
    std::optional<Timestamp> pubDate;
    bool isCriticalUpdate = false;
    bool isInformationalUpdate = false;
    bool requiresARM64 = false;

    bool operator==(const RawAppcastItem &) const = default;
};

} // namespace quillmoss
