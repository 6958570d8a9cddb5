#pragma once

#include "ui/foundation/PaletteColors.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillmoss::test {

// A palette entry in the light appearance, untinted.
inline QColor light(PaletteName name)
{
    return paletteColor(name, false, {}).toQColor();
}

// `color` at `opacity` over the opaque `below`.
inline QColor over(const QColor &color, double opacity, const QColor &below)
{
    const double a = color.alphaF() * opacity;
    return QColor::fromRgbF(float(color.redF() * a + below.redF() * (1 - a)),
                            float(color.greenF() * a + below.greenF() * (1 - a)),
                            float(color.blueF() * a + below.blueF() * (1 - a)));
}

// Whether a drawn colour is `expected`, each channel within `within` of it.
inline ::testing::AssertionResult isNear(const QColor &seen, const QColor &expected, int within = 1)
{
    if (std::abs(seen.red() - expected.red()) <= within && std::abs(seen.green() - expected.green()) <= within
        && std::abs(seen.blue() - expected.blue()) <= within)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen.name().toStdString() << " is not " << expected.name().toStdString();
}

} // namespace quillmoss::test
