#pragma once

namespace quillmoss {

// How long, in seconds, a move waits for each package-manager run before it gives up on it.
// Tests shorten them.
struct MoveToolTimeouts {
    // Each manager's listing of what is installed.
    double listing = 60;
    // One brew install of a batch of formulae.
    double brewInstall = 3600;
    // One npm or pnpm install of a batch of packages.
    double packageInstall = 1800;
    // One uv install of one tool.
    double uvInstall = 1200;
    // brew's answer whether it lists an app's cask.
    double caskQuery = 60;
    // One brew install of an app's cask.
    double caskInstall = 2700;
};

} // namespace quillmoss
