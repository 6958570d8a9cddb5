#pragma once

#include "backups/RestoreError.h"
#include "core/Result.h"

#include <QString>

namespace quillmoss {

class Archiver;

// An app bundle taken out of a kept archive. The archive is outside input however it got into
// the store, so what it unpacks to is only taken when it is a real folder (no link) named
// "<name>.app" with a safe name.

// Unzips `archive` into the existing `folder` and answers the first app in it (by name):
// fileReadCorruptFile when the archive does not unpack, fileNoSuchFile when it holds no app.
Result<QString, RestoreError> unpackArchivedApp(const QString &archive, const QString &folder,
                                                const Archiver &archiver);

// The first app directly in `folder` (by name); nothing when there is none.
std::optional<QString> firstAppIn(const QString &folder);

// The bundle's identifier is exactly `bundleID`.
bool hasBundleIdentifier(const QString &app, const QString &bundleID);

} // namespace quillmoss
