#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quillmoss::e2e {

// The mean grey of `image`, 0 (black) to 255 (white); 0 for no image.
double meanLightness(const QImage &image);

// How many different colours `image` holds, counting up to `enough` at most.
int colourCount(const QImage &image, int enough = 64);

// Writes `image` as `<folder>/e2e-<name>.png`; a problem (nothing drawn: one colour, or no
// image at all; the file not written) is answered as text.
std::optional<QString> keepScreen(const QImage &image, const QString &folder, const QString &name);

} // namespace quillmoss::e2e
