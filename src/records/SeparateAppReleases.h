#pragma once

#include "records/AppRecord.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

class UserDefaults;

// Releases that install as a separate app rather than as an update of the installed one,
// keyed by the app id as the record carries it: such an offer is shown as a manual update.
struct SeparateAppReleases {
    static constexpr const char16_t *defaultsKey = u"separateAppReleases";

    struct Entry {
        QString key;              // the release key
        std::optional<QUrl> link; // the page for getting the separate app

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QMap<QString, Entry> entries;

    // Absent data, or data that does not decode in full, gives the empty memory.
    static SeparateAppReleases fromStoredData(const std::optional<QByteArray> &data);
    QByteArray storedData() const;
    static SeparateAppReleases load(const UserDefaults &defaults);
    bool save(UserDefaults &defaults) const;

    // The records in order, with each remembered separate-app offer turned into a manual
    // update (reason newMajorApp) pointing at the entry's link, else the release page, else
    // the download. Offers that are manual already are left as they are.
    QList<AppRecord> applied(QList<AppRecord> records) const;
    // Whether the entry survives a scan merge: only while the app still offers that release
    // (`currentReleaseKey` is absent when the app has no record or no offered update).
    static bool keepsEntry(const Entry &entry, const std::optional<QString> &currentReleaseKey);

    friend bool operator==(const SeparateAppReleases &, const SeparateAppReleases &) = default;
};

} // namespace quillmoss
