#pragma once

#include "core/Timestamp.h"
#include "records/RecordEnums.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quillmoss {

class UserDefaults;

// The last failed install of each app, keyed by the app id as the record carries it. A
// failure that must not be retried automatically holds the app until the offered release
// changes; any other failure is remembered for a while so a retry does not loop.
struct FailedReleases {
    static constexpr const char16_t *defaultsKey = u"failedReleases";
    // How long a failure stands when its entry names no time of its own: one day.
    static constexpr double defaultRetryAfter = 86400;
    // A release that is announced but not yet downloadable gets three days to appear.
    static constexpr double notPublishedRetryAfter = 259200;

    struct Entry {
        std::optional<QString> key; // release key of the release that failed
        Timestamp at;
        std::optional<bool> refused; // true when the download failed its checks, else absent
        std::optional<QUrl> manualURL;
        std::optional<bool> held;         // true when the failure is a refusal (isRefusal), else absent
        std::optional<double> retryAfter; // seconds; absent means defaultRetryAfter

        // The entry of a failed install: `category` and `reason` are the failure's category
        // and finer reason, `source` is the offered update's source (absent without an update).
        static Entry forFailedInstall(std::optional<QString> releaseKey, Timestamp now, std::optional<QString> category,
                                      std::optional<QString> reason, std::optional<UpdateSource> source,
                                      std::optional<QUrl> manualURL);

        // Whether the entry survives a scan merge. `offersUpdate`: the app has a record in the
        // new results with an offered update and is not managed by Setapp. Refused and held
        // entries last as long as the same release is offered; others until retryAfter passes.
        bool stillApplies(bool offersUpdate, const std::optional<QString> &currentReleaseKey, Timestamp now) const;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QMap<QString, Entry> entries;

    // Absent data, or data that does not decode in full, gives the empty memory.
    static FailedReleases fromStoredData(const std::optional<QByteArray> &data);
    QByteArray storedData() const;
    static FailedReleases load(const UserDefaults &defaults);
    // Answers false and writes nothing when an entry holds a number JSON cannot hold.
    bool save(UserDefaults &defaults) const;

    bool hasEntry(const QString &appId) const;
    // Forgets the failures of `ids`, so an explicit request retries them; the caller saves.
    void removeIDs(const QStringList &ids);
    // A plain failure is remembered without holding the app back.
    bool isHeld(const QString &appId) const;
    // Whether the failure means the release must not be retried automatically.
    static bool isRefusal(const std::optional<QString> &category, const std::optional<QString> &reason,
                          std::optional<UpdateSource> source);

    friend bool operator==(const FailedReleases &, const FailedReleases &) = default;
};

} // namespace quillmoss
