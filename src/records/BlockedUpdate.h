#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace quillmoss {

// A newer release this Mac cannot run.
struct BlockedUpdate {
    struct MacOS {
        QString minimum; // the lowest macOS version the release needs
        bool operator==(const MacOS &) const = default;
    };
    struct AppleSilicon {
        bool operator==(const AppleSilicon &) const = default;
    };
    using Reason = std::variant<MacOS, AppleSilicon>;

    QString shortVersion;
    std::optional<QString> buildVersion;
    Reason reason = AppleSilicon{};

    // The sentence the pages show for it, localized. The build is left out.
    QString message() const;

    bool operator==(const BlockedUpdate &) const = default;
};

} // namespace quillmoss
