#pragma once

namespace quillmoss {

// How long, in seconds, the tools feature waits for each run of a manager before it gives up
// on it. Tests shorten them.
struct ToolTimeouts {
    // The checks: each of the four brew runs of a Homebrew check, and the one listing of each
    // other manager.
    double homebrew = 60;
    double npm = 90;
    double pnpm = 90;
    double uv = 90;
    // Homebrew's upgrade of a formula or cask, and its reinstall of a broken formula.
    double brewUpgrade = 2700;
    // brew's listing of a formula's or cask's installed versions.
    double brewVersions = 30;
    // Whether brew counts a broken formula as outdated.
    double brewOutdatedFormula = 60;
    // brew's linkage test of every installed formula.
    double brewLinkage = 180;
    // npm's, pnpm's or uv's update of one package or tool, and the listing read after it.
    double packageUpdate = 1200;
    double packageListing = 60;
};

} // namespace quillmoss
