#pragma once

#include "platform/SystemPaths.h"

#include <QString>

#include <optional>

namespace quillmoss {

// Gatekeeper's verdict on a bundle; each half is absent when the assessment did not say.
struct GatekeeperVerdict {
    std::optional<bool> accepted;
    std::optional<bool> notarized;

    friend bool operator==(const GatekeeperVerdict &, const GatekeeperVerdict &) = default;
};

class Gatekeeper
{
public:
    // Runs `spctl --assess --type execute -vv <bundle>` (the tool from `paths`) with standard
    // output and standard error on one pipe, and reads what it prints. Blocks until the tool
    // exits (no time-out of its own): call it off the main thread. A tool that can't be
    // started gives (absent, absent).
    static GatekeeperVerdict assessWithGatekeeper(const QString &bundlePath,
                                                  const SystemPaths &paths = SystemPaths::fromEnvironment());

    // Accepted: ": accepted" or ": rejected" anywhere (any letter case), else true for exit
    // status 0 and absent otherwise. Notarized: from the first line starting "source=":
    // true for a notarized or App Store origin, false for any other (an "Unnotarized"
    // origin included); absent without such a line.
    static GatekeeperVerdict readGatekeeperOutput(const QString &text, qint32 exitStatus);
};

} // namespace quillmoss
