#pragma once

#include "records/RecordEnums.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// One installed app bundle as the scanner reads it; identified by its bundle identifier.
struct InstalledApp {
    QString bundleIdentifier;
    QString name;
    QUrl path;
    QString shortVersion;
    std::optional<QString> buildVersion;
    std::optional<QUrl> feedURL;
    std::optional<QString> publicEDKey;
    UpdateSource source = UpdateSource::unknown;
    std::optional<qint64> sizeOnDisk;
    std::optional<QString> channel;
    std::optional<QString> updatedBy;

    const QString &id() const { return bundleIdentifier; }

    // Setapp updates the app and the program leaves it alone: the record names Setapp as its
    // updater, or its identifier or location marks it (UpdatePolicy::isManagedBySetapp).
    bool isSetappManaged() const;

    // Whether two copies read at different times show the same version: exact texts, no
    // normalisation; an absent build equals only an absent build. False when either is absent.
    static bool sameVersion(const std::optional<InstalledApp> &first, const std::optional<InstalledApp> &second);
};

} // namespace quillmoss
