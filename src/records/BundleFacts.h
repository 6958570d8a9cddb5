#pragma once

#include "records/MachHeader.h"

#include <QSet>
#include <QUrl>

#include <optional>

namespace quillmoss::AppScanner {

// Contents/MacOS/<CFBundleExecutable> of the bundle at a file URL, whether or not that file
// exists; nothing when bundleExecutable refuses it (a name or a link that leaves the bundle is
// another app's say over which file we read).
std::optional<QUrl> executableURL(const QUrl &bundle);

// machOCPUTypes of the first machHeaderReadLimit bytes of the bundle's executable; empty when
// there is no executable URL or the file cannot be read or is empty.
QSet<CpuType> executableCPUTypes(const QUrl &bundle);

// Whether the bundle's executable is built for arm64 and not for x86_64, so it cannot run under
// Rosetta on an Intel Mac. False whenever the executable cannot be read.
bool runsOnlyOnAppleSilicon(const QUrl &bundle);

} // namespace quillmoss::AppScanner
