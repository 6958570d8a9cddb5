#pragma once

namespace quillmoss {

// How long, in seconds, a check waits for each manager's listing runs before it gives up on
// them. Tests shorten them.
struct ToolTimeouts {
    // Each of the four brew runs of a Homebrew check.
    double homebrew = 60;
    double npm = 90;
    double pnpm = 90;
    double uv = 90;
};

} // namespace quillmoss
