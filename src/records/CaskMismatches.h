#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace quillmoss {

class UserDefaults;

// Homebrew cask versions that proved to be another app: lower-cased app id, then lower-cased
// cask token, to the version text (exact case). Never pruned: a version that was the wrong
// app stays the wrong app.
struct CaskMismatches {
    static constexpr const char16_t *defaultsKey = u"caskMismatches";

    QMap<QString, QMap<QString, QString>> entries;

    // Absent data, or data that does not decode in full, gives the empty memory.
    static CaskMismatches fromStoredData(const std::optional<QByteArray> &data);
    QByteArray storedData() const;
    static CaskMismatches load(const UserDefaults &defaults);
    bool save(UserDefaults &defaults) const;

    // Replaces an earlier version stored for the same app and token.
    void record(const QString &appId, const QString &caskToken, const QString &version);
    // True exactly when this version (compared case-sensitively) is stored for the pair.
    bool contains(const QString &appId, const QString &caskToken, const QString &version) const;

    friend bool operator==(const CaskMismatches &, const CaskMismatches &) = default;
};

} // namespace quillmoss
