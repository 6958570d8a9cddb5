#pragma once

#include "records/AppRecord.h"
#include "records/InstalledApp.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quillmoss {

class UserDefaults;

// Releases that installed without changing the app's version, keyed by the app id as the
// record carries it: while the app still reports the version noted here, the same offer is
// not shown again as an update.
struct SameBuildReleases {
    static constexpr const char16_t *defaultsKey = u"sameBuildReleases";

    struct Entry {
        QString key;                  // the release key that was installed
        QString shortVersion;         // stored as "short": the version the app reported afterwards
        std::optional<QString> build; // the build the app reported afterwards

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QMap<QString, Entry> entries;

    // Absent data, or data that does not decode in full, gives the empty memory.
    static SameBuildReleases fromStoredData(const std::optional<QByteArray> &data);
    QByteArray storedData() const;
    static SameBuildReleases load(const UserDefaults &defaults);
    bool save(UserDefaults &defaults) const;

    // The records in order, with remembered same-build offers removed (every other field kept).
    QList<AppRecord> hidden(QList<AppRecord> records) const;
    // Whether the entry survives a scan merge, given the app's record in the new results:
    // its release key and installed app (both absent when the app has no record).
    static bool keepsEntry(const Entry &entry, const std::optional<QString> &releaseKey,
                           const std::optional<InstalledApp> &installed);

    friend bool operator==(const SameBuildReleases &, const SameBuildReleases &) = default;
};

} // namespace quillmoss
