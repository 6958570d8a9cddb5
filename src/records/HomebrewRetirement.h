#pragma once

#include <QString>

namespace quillmoss {

// Why Homebrew no longer offers an app's cask; `reason` is Homebrew's code as the index gives it.
struct HomebrewRetirement {
    QString token;
    QString reason;

    bool operator==(const HomebrewRetirement &) const = default;
};

} // namespace quillmoss
