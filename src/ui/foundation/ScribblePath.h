#pragma once

#include <QPainterPath>

namespace quillmoss {

// The hand-drawn underline: three strokes that run right, loop back to the left and run right
// again, in a band `width` × `height` with its origin at the top left. Open: it is stroked.
QPainterPath scribblePath(double width, double height);

// How much of the underline is drawn `seconds` after its view is shown: none for 0.3 s, then
// drawing in along an ease-out of 0.75 s, so all of it from 1.05 s on.
double drawnAt(double seconds);
inline constexpr double scribbleDrawInSeconds = 1.05;

} // namespace quillmoss
