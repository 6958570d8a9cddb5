#pragma once

#include "checker/UpdateChecker.h"
#include "feeds/ElectronFeed.h"

#include <QString>

#include <optional>
#include <variant>

namespace quillmoss {

// The cases of UpdateChecker::ElectronAnswer. They live outside it because a class nested in
// another cannot use its own member initializers until the outer one is complete.
namespace ElectronAnswerCases {

// The version the feed names at its top, whatever it offers to download.
struct Listed {
    QString version;
    // This Intel Mac gets no download while an Apple silicon Mac would.
    bool appleSiliconOnly = false;

    bool operator==(const Listed &) const = default;
};

// The feed was read; the release is the download chosen for this Mac, when there is one.
struct Answered {
    std::optional<ElectronFeed::Release> release;
    Listed listed;

    bool operator==(const Answered &) const = default;
};

// The request failed: no connection, time-out, TLS failure, cancellation.
struct Offline {
    bool operator==(const Offline &) const = default;
};

// A response came that cannot be used: a failing status, a body that is not UTF-8 or names no
// version.
struct Unusable {
    bool operator==(const Unusable &) const = default;
};

} // namespace ElectronAnswerCases

// What one fetch of an Electron app's update feed told.
struct UpdateChecker::ElectronAnswer {
    using Listed = ElectronAnswerCases::Listed;
    using Answered = ElectronAnswerCases::Answered;
    using Offline = ElectronAnswerCases::Offline;
    using Unusable = ElectronAnswerCases::Unusable;

    std::variant<Answered, Offline, Unusable> value = Unusable{};

    bool operator==(const ElectronAnswer &) const = default;
};

} // namespace quillmoss
