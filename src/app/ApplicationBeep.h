#pragma once

#include "ui/window/Beep.h"

namespace quillmoss {

// The desktop's own alert sound.
class ApplicationBeep final : public quillmoss::Beep
{
public:
    void play() override;
};

} // namespace quillmoss
