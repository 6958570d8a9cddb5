#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// What the check of a downloaded Homebrew artifact works with.
struct HomebrewDownloadCheck {
    // One app seen in a download.
    struct FoundApp {
        // The bundle's file name, "Notes.app".
        QString fileName;
        // Empty when the bundle has none.
        QString bundleID;
        std::optional<QString> teamID;

        friend bool operator==(const FoundApp &, const FoundApp &) = default;
    };
};

} // namespace quillmoss
