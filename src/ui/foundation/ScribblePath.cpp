/*
 * Builds the underline's curve from fractions of its band and gives its draw-in progress over
 * time. The delay and length here add up to the 1.05 s the header publishes, so they have to
 * change together.
 */
#include "ui/foundation/ScribblePath.h"

#include "ui/foundation/Motion.h"

namespace quillmoss {

namespace {
constexpr double drawInDelay = 0.3;
constexpr double drawInLength = 0.75;
} // namespace

QPainterPath scribblePath(double width, double height)
{
    const auto at = [=](double x, double y) { return QPointF(x * width, y * height); };
    QPainterPath path(at(0.02, 0.42));
    path.cubicTo(at(0.30, 0.05), at(0.70, 0.62), at(0.98, 0.30));
    path.cubicTo(at(1.06, 0.95), at(0.45, 1.02), at(0.10, 0.66));
    path.cubicTo(at(0.35, 0.50), at(0.72, 0.98), at(0.92, 0.82));
    return path;
}

double drawnAt(double seconds)
{
    const double progress = (seconds - drawInDelay) / drawInLength;
    // Written as a negation so that a NaN time also gives 0. At 0.675 s the progress is 0.375 /
    // 0.75 = 0.5, which the easing curve then maps.
    if (!(progress > 0))
        return 0;
    if (progress >= 1)
        return 1;
    return Motion::easeOutCurve().valueForProgress(progress);
}

} // namespace quillmoss
