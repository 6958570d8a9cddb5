#pragma once

namespace quillmoss {

// The shape of the floating status pill: the stack in the window's corner re-lays out with its
// animation when this value changes.
struct PillLayout {
    // The pill shows.
    bool working = false;
    bool selecting = false;
    // How many picked apps an ignore would add, and how many are ignored already.
    int ignore = 0;
    int restore = 0;

    friend bool operator==(const PillLayout &, const PillLayout &) = default;
};

} // namespace quillmoss
