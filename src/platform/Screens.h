#pragma once

#include <QList>
#include <QRectF>

#include <optional>

namespace quillmoss {

// The screens the program's windows can go on, as the window rules reason about them: each
// screen's visible area (without panels and docks), with y growing upwards from the bottom edge
// of the primary screen.
class Screens
{
public:
    virtual ~Screens() = default;

    // In the system's order of screens.
    virtual QList<QRectF> visibleFrames() const = 0;
    // The primary screen's; none without a screen.
    virtual std::optional<QRectF> mainVisibleFrame() const = 0;
};

} // namespace quillmoss
