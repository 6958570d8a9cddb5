#pragma once

namespace quillmoss {

class CaskArtifacts;
class Clock;
class KeptVersions;
class PrivilegedHelperCoordinator;
namespace AppScanner {
class Scanner;
}

// What the sequences run on besides brew. The caller keeps each alive until the call has
// answered.
struct HomebrewServices {
    Clock &clock;
    const AppScanner::Scanner &scanner;
    KeptVersions &kept;
    PrivilegedHelperCoordinator &helper;
    CaskArtifacts &artifacts;
};

} // namespace quillmoss
