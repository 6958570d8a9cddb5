#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

namespace quillmoss {

// How an application takes part in the desktop: an ordinary app with a Dock icon and windows,
// a menu-bar or agent app (LSUIElement) that may show windows but no Dock icon, or a
// background-only process (LSBackgroundOnly) with no user interface at all.
enum class ActivationPolicy { regular, accessory, prohibited };

// One running application as the workspace lists it: a process whose executable lies inside
// an app bundle's Contents folder.
struct RunningApplication {
    pid_t processIdentifier = 0;
    // The innermost bundle whose Contents folder holds the executable.
    std::optional<QString> bundlePath;
    std::optional<QString> executablePath;
    std::optional<QString> bundleIdentifier;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;

    friend bool operator==(const RunningApplication &, const RunningApplication &) = default;
};

} // namespace quillmoss
