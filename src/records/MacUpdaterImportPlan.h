#pragma once

#include <QMap>
#include <QSet>
#include <QString>

namespace quillmoss::MacUpdaterImport {

// What bringing over the other updater's choices would change: apps to ignore, and per app
// the version to skip.
struct Plan {
    QSet<QString> ignore;
    QMap<QString, QString> skip;

    friend bool operator==(const Plan &, const Plan &) = default;
};

// An installed app in the form the other updater's lists are matched against.
struct InstalledApp {
    QString id;   // bundle identifier
    QString path; // bundle path
    QString name;

    friend bool operator==(const InstalledApp &, const InstalledApp &) = default;
};

// Whether skipping `version` of app `id` would change anything: not for an ignored app, nor
// for one already skipped at exactly that version.
inline bool isNewSkip(const QString &id, const QString &version, const QSet<QString> &ignoredIDs,
                      const QMap<QString, QString> &skippedVersions)
{
    if (ignoredIDs.contains(id))
        return false;
    const auto skipped = skippedVersions.constFind(id);
    return skipped == skippedVersions.constEnd() || *skipped != version;
}

} // namespace quillmoss::MacUpdaterImport
