#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace quillmoss {

class UserDefaults;

// Releases whose App Store install failed, by app id as the record carries it: the release
// key, or the empty text when the record offered no release.
struct StoreFallbacks {
    static constexpr const char16_t *defaultsKey = u"storeFallbacks";

    QMap<QString, QString> entries;

    // Absent data, or data that does not decode in full, gives the empty memory.
    static StoreFallbacks fromStoredData(const std::optional<QByteArray> &data);
    QByteArray storedData() const;
    static StoreFallbacks load(const UserDefaults &defaults);
    bool save(UserDefaults &defaults) const;

    // Whether an entry survives a scan merge: only while the app still offers that release
    // (`currentReleaseKey` is absent when the app has no record or no offered update).
    static bool keepsEntry(const QString &storedReleaseKey, const std::optional<QString> &currentReleaseKey);

    friend bool operator==(const StoreFallbacks &, const StoreFallbacks &) = default;
};

} // namespace quillmoss
