#pragma once

namespace quillmoss {

// The system's alert sound. Tests count the beeps instead of hearing them.
class Beep
{
public:
    virtual ~Beep() = default;
    virtual void play() = 0;
};

} // namespace quillmoss
