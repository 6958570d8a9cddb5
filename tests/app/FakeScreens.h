#pragma once

#include "platform/Screens.h"

namespace quillmoss::test {

// Screens the test lays out; the first one is the primary screen.
class FakeScreens final : public Screens
{
public:
    QList<QRectF> frames;

    QList<QRectF> visibleFrames() const override { return frames; }
    std::optional<QRectF> mainVisibleFrame() const override
    {
        if (frames.isEmpty())
            return std::nullopt;
        return frames.first();
    }
};

} // namespace quillmoss::test
