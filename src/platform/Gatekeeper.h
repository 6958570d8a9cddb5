#pragma once

#include "platform/SystemPaths.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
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
    // An assessment reads the whole bundle and may ask the network about notarization; one
    // still running after this is stuck.
    static constexpr std::chrono::seconds assessmentTimeout{120};

    // Runs `spctl --assess --type execute -vv <bundle>` (the tool from `paths`) and reads what
    // it prints on both streams. The tool gets this program's environment, which is where the
    // stand-in finds its trust store. A tool that can't be started, is ended by a signal, or is
    // still running after `timeout` (it is then ended) gives (absent, absent), as one that
    // says nothing and fails.
    static QCoro::Task<GatekeeperVerdict> assessWithGatekeeper(QString bundlePath,
                                                               SystemPaths paths = SystemPaths::fromEnvironment(),
                                                               std::chrono::milliseconds timeout = assessmentTimeout);

    // Accepted: ": accepted" or ": rejected" anywhere (any letter case), else true for exit
    // status 0 and absent otherwise. Notarized: from the first line starting "source=":
    // true for a notarized or App Store origin, false for any other (an "Unnotarized"
    // origin included); absent without such a line.
    static GatekeeperVerdict readGatekeeperOutput(const QString &text, qint32 exitStatus);
};

} // namespace quillmoss
