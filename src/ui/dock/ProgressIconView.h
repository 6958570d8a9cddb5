#pragma once

#include <QImage>

namespace quillmoss {

// The program's icon with the progress of running installs drawn over it, for the window and
// tray icons: a rounded track across the lower part of the icon (0.56 of its width, 0.055
// high, its lower edge 0.17 above the bottom) in black at 18 % opacity, and over it a bar of
// the track's length times `progress` (clamped to 0...1, never shorter than the track is high,
// so nothing running shows as a dot) in the palette's olive, #5F6318. A null `icon` leaves the
// background clear. The image is `size` pixels square.
QImage renderProgressIcon(const QImage &icon, double progress, int size);

} // namespace quillmoss
