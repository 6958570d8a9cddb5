#pragma once

#include "platform/SystemPaths.h"

namespace quillmoss {

class CaskIndexLoader;
class SourcesList;
class SystemFacts;

namespace AppScanner {
class Scanner;
}

// What the full check reads the Mac and its catalogues through. Owned by whoever runs scans
// (the app model, the inspector, a test); it must outlive every check started with it.
struct CheckerServices {
    const AppScanner::Scanner *scanner = nullptr;
    // Where pkgutil and brew are run from.
    SystemPaths paths;
    // This Mac's macOS version and processor.
    const SystemFacts *facts = nullptr;
    const CaskIndexLoader *caskIndex = nullptr;
    // Loaded once per full check, then shared read-only with the per-app checks.
    SourcesList *sources = nullptr;
};

} // namespace quillmoss
