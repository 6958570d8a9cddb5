#include "backups/DataRestorePairs.h"

#include "backups/BackupsLog.h"
#include "backups/FolderRelation.h"
#include "backups/StorePath.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss::DataBackup {

QList<RestorePair> restorePairs(const Manifest &manifest, const QString &snapshot)
{
    QList<RestorePair> pairs;
    for (const Location &location : manifest.locations) {
        if (const std::optional<QString> source = StorePath::of(snapshot, {location.folder}))
            pairs.append(RestorePair{location.path, *source});
    }
    return pairs;
}

std::optional<QList<RestorePair>> restorePairsForSnapshot(const QString &snapshot, const QString &expectedFolder,
                                                          const DataOwner &owner)
{
    const QString cleaned = QDir::cleanPath(snapshot);
    const QFileInfo info(cleaned);
    if (!QDir::isAbsolutePath(cleaned) || info.suffix() != QStringLiteral("data")
        || !StorePath::isSafeName(info.fileName()))
        return std::nullopt;
    if (folderRelation(info.path(), expectedFolder) != FolderRelation::same)
        return std::nullopt;
    const std::optional<Manifest> manifest = readCompleteManifest(cleaned);
    if (!manifest || manifest->bundleID != owner.bundleID)
        return std::nullopt;
    if (const std::optional<QString> problem = notOwnDataReason(*manifest, cleaned, owner)) {
        qCWarning(lcRollback).noquote() << "not putting back" << cleaned << ":" << *problem;
        return std::nullopt;
    }
    QList<RestorePair> pairs = restorePairs(*manifest, cleaned);
    if (pairs.isEmpty())
        return std::nullopt;
    return pairs;
}

} // namespace quillmoss::DataBackup
