#pragma once

#include <QColor>
#include <QtGlobal>

namespace quillmoss {

// A colour as sRGB components and opacity, each 0...1, kept as floats so blends stay exact.
struct SrgbColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // 0xRRGGBB: red in bits 16 to 23, green in 8 to 15, blue in 0 to 7, each over 255.
    static constexpr SrgbColor hex(quint32 rgb, double alpha = 1)
    {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }

    // Each component, opacity included, moved `fraction` of the way toward `other`.
    constexpr SrgbColor blended(const SrgbColor &other, double fraction) const
    {
        return {red + fraction * (other.red - red), green + fraction * (other.green - green),
                blue + fraction * (other.blue - blue), alpha + fraction * (other.alpha - alpha)};
    }

    QColor toQColor() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }

    friend constexpr bool operator==(const SrgbColor &, const SrgbColor &) = default;
};

} // namespace quillmoss
