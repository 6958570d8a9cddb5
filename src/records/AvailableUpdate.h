#pragma once

#include "core/Timestamp.h"
#include "records/RecordEnums.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// One update that a feed or catalogue offers for an app.
struct AvailableUpdate {
    QString shortVersion;
    std::optional<QString> buildVersion;
    std::optional<QUrl> downloadURL;
    std::optional<qint64> downloadSize;
    std::optional<QString> edSignature;
    std::optional<QUrl> releaseNotesURL;
    std::optional<QString> releaseNotesHTML;
    std::optional<Timestamp> publishedAt;
    bool isSecurityFix = false;
    std::optional<QString> minimumSystemVersion;
    UpdateSource via = UpdateSource::unknown;
    std::optional<QString> homebrewToken;
    std::optional<QUrl> storeURL;
    std::optional<qint64> appStoreID;
    std::optional<bool> storeInPlace;
    std::optional<QString> channel;
    std::optional<QUrl> deltaURL;
    std::optional<qint64> deltaSize;
    std::optional<QString> deltaEdSignature;
    std::optional<ManualReason> manualReason;
    std::optional<QString> sha512;
    std::optional<QString> sha256;
    std::optional<QString> tauriPublicKey;
    std::optional<QString> tauriSignature;
    std::optional<bool> tauriRequireSignedVersion;
    std::optional<bool> prerelease;
    std::optional<CaskInstaller> caskInstaller;
    std::optional<bool> takesOverCopy;

    // The user must fetch the update by hand.
    bool isManual() const;
    // An App Store update that this program can install in place.
    bool installsInPlaceFromStore() const;
    // The page to open for a manual update: a GitHub release page before its download, the
    // download before the page for every other source.
    std::optional<QUrl> manualLink() const;
    // The same release as one the user must fetch by hand from `link`: it keeps what describes
    // the release and drops everything an install would use.
    AvailableUpdate asManual(ManualReason reason, std::optional<QUrl> link) const;
    // A cask whose update needs the app's own installer: version `caskVersion` (its comma build
    // as the build), to be fetched from `page`.
    static AvailableUpdate homebrew(const QString &caskVersion, std::optional<QUrl> page);
};

} // namespace quillmoss
