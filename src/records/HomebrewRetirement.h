#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// Why Homebrew no longer offers an app's cask; `reason` is Homebrew's code as the index gives it.
struct HomebrewRetirement {
    QString token;
    QString reason;

    // The tag and the sentence the pages show for the reason, localized; absent for a reason
    // code this program does not know (codes are matched exactly, case included).
    std::optional<QString> title() const;
    std::optional<QString> explanation() const;

    bool operator==(const HomebrewRetirement &) const = default;
};

} // namespace quillmoss
