#pragma once

#include "backups/BundleInfo.h"

#include <QString>

namespace quillmoss {

// A kept version's file names are its label plus ".zip", ".settings" or ".data"; the longest
// of them must still fit the 255 bytes a file name may take.
inline constexpr qsizetype maxArchiveLabelBytes = 255 - 9;

// The label a kept version of an app with these Info.plist texts is filed under: the version,
// else the build, else "previous", followed by " (<build>)" when the build is there and differs
// from that text ("2.1 (2100)"). An empty or blank text counts as absent, so no label is empty;
// "/", ":" and NUL, which no file name of the store may hold, become "-", and a label too long
// is cut to maxArchiveLabelBytes of UTF-8 at a character boundary.
QString archiveLabel(const VersionAndBuild &texts);

} // namespace quillmoss
