#pragma once

#include "platform/EnclosingAppBundle.h"

#include <QString>

namespace quillmoss {

// Whether the program's own bundle ships the App Store command-line tool at
// "Contents/Resources/mas", which the privileged helper runs to install store updates.

// True when `bundlePath` holds an executable file at "Contents/Resources/mas".
bool bundleHasStoreTool(const QString &bundlePath);

// For the running program, from the bundle around QCoreApplication::applicationDirPath():
// computed on first use, once even when threads race to it, then kept for the process.
bool hasStoreTool();

} // namespace quillmoss
