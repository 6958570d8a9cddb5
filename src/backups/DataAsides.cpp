#include "backups/DataAsides.h"

#include "backups/BackupsLog.h"
#include "backups/DataManifest.h"
#include "backups/DataMeasure.h"
#include "backups/DataUpkeep.h"
#include "backups/StoreFiles.h"
#include "backups/StorePath.h"
#include "core/Clock.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace quillmoss::DataBackup {

void sealAsideFolder(const QString &bundleID, const QString &label, const QString &asides,
                     const QStringList &dataFolders, const Clock &clock)
{
    QList<Location> locations;
    for (const QString &folder : dataFolders) {
        const QString cleaned = QDir::cleanPath(folder);
        const QString name = QFileInfo(cleaned).fileName();
        const std::optional<QString> copy = StorePath::of(asides, {name});
        if (!copy || !StoreFiles::somethingAt(*copy))
            continue;
        const Measure measured = measureItem(*copy);
        locations.append(Location{cleaned, name, measured.bytes, measured.files, {}});
    }
    if (locations.isEmpty()) {
        removeIfEmpty(asides);
        if (StoreFiles::somethingAt(asides))
            qCWarning(lcRollback).noquote() << "the folder for set-aside data" << asides
                                            << "holds none of the restored folders but is not empty; it stays";
        return;
    }
    // Exclusion from the system's own backups has no counterpart here.
    Manifest manifest;
    manifest.bundleID = bundleID;
    manifest.version = label;
    manifest.date = Timestamp{std::floor(Timestamp::fromDateTime(clock.now()).secondsSinceReferenceDate)};
    manifest.locations = locations;
    if (Result<void, FileError> written = writeManifest(manifest, asides); !written)
        qCWarning(lcRollback).noquote() << "set-aside data is not listed as a snapshot:" << written.error().message();
}

} // namespace quillmoss::DataBackup
