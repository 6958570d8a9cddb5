/*
 * Unpacks a kept archive and picks the app bundle out of the result. Whose app it is remains open
 * until hasBundleIdentifier is asked, so a reinstall must call that before it uses the bundle.
 */
#include "backups/ArchivedApp.h"

#include "backups/BackupsLog.h"
#include "backups/BundleInfo.h"
#include "backups/DataLocations.h"
#include "backups/StoreFiles.h"
#include "backups/StorePath.h"
#include "platform/Archiver.h"

namespace quillmoss {

Result<QString, RestoreError> unpackArchivedApp(const QString &archive, const QString &folder, const Archiver &archiver)
{
    if (const Result<void, QString> unzipped = archiver.unzip(archive, folder); !unzipped) {
        qCWarning(lcRollback).noquote() << "cannot unpack" << archive << ":" << unzipped.error();
        return fail(RestoreError::of(RestoreError::Case::fileReadCorruptFile));
    }
    if (std::optional<QString> app = firstAppIn(folder))
        return *app;
    return fail(RestoreError::of(RestoreError::Case::fileNoSuchFile));
}

std::optional<QString> firstAppIn(const QString &folder)
{
    const QStringList names = StoreFiles::entryNames(folder);
    for (const QString &name : names) {
        if (!name.endsWith(QStringLiteral(".app")))
            continue;
        const std::optional<QString> app = StorePath::of(folder, {name});
        // A file that is merely named like an app does not end the search; a later real folder can
        // still be the answer.
        if (app && DataBackup::isRealDirectory(*app))
            return app;
    }
    return std::nullopt;
}

bool hasBundleIdentifier(const QString &app, const QString &bundleID)
{
    // An app with an empty identifier matches nothing, not even an empty `bundleID`.
    const std::optional<QString> identifier = readBundleIdentifier(app);
    return identifier && !identifier->isEmpty() && *identifier == bundleID;
}

} // namespace quillmoss
