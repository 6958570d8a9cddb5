#pragma once

#include "platform/Screens.h"

#include <QRect>
#include <QRectF>

class QScreen;

namespace quillmoss {

// The screens of the running GUI application. Qt counts y downwards from the top of the
// virtual desktop; the window rules count it upwards from the primary screen's bottom edge,
// so every rectangle crossing between the two is flipped about that edge.
class DesktopScreens final : public Screens
{
public:
    QList<QRectF> visibleFrames() const override;
    std::optional<QRectF> mainVisibleFrame() const override;

    // A screen's available geometry, flipped.
    static QRectF visibleFrame(const QScreen &screen);
    // Either way: flipping twice gives the rectangle back.
    static QRectF flipped(const QRectF &rect);
};

} // namespace quillmoss
