#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// What the page column shows above and around the page. The column re-lays out with its
// animation exactly when this value changes, so a banner's arrival moves the page smoothly
// while scan merges that change nothing visible do not.
struct ContentLayout {
    bool permissionBanner = false;
    bool rollback = false;
    bool error = false;
    // The bundle id of the first pending security fix.
    std::optional<QString> security;
    bool firstScan = false;
    bool allClear = false;

    friend bool operator==(const ContentLayout &, const ContentLayout &) = default;
};

} // namespace quillmoss
