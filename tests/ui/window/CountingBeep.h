#pragma once

#include "ui/window/Beep.h"

namespace quillmoss::test {

// Counts the beeps instead of playing them.
class CountingBeep final : public Beep
{
public:
    void play() override { ++count; }
    int count = 0;
};

} // namespace quillmoss::test
