#pragma once

#include "core/RawEnum.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <array>

namespace quillmoss {

// How heavy a symbol's strokes are, by the names views give the weights.
enum class SymbolWeight { regular, medium, semibold, bold, heavy };

template <>
struct EnumCases<SymbolWeight> {
    static constexpr std::array<std::pair<SymbolWeight, const char16_t *>, 5> table{{
        {SymbolWeight::regular, u"regular"},
        {SymbolWeight::medium, u"medium"},
        {SymbolWeight::semibold, u"semibold"},
        {SymbolWeight::bold, u"bold"},
        {SymbolWeight::heavy, u"heavy"},
    }};
};

namespace SymbolDrawing {

// The width of the strokes on the icons' grid of 24 units.
double strokeWidth(SymbolWeight weight);

// The line icon `svg` (its colour already in place) drawn into `pixels` with strokes of
// `weight`, at the opacity `opacity`. `filled` fills its outer shapes and cuts the marks inside
// them out of the fill. A null image when `svg` is no picture.
QImage draw(const QByteArray &svg, QSize pixels, SymbolWeight weight, double opacity, bool filled);

} // namespace SymbolDrawing

} // namespace quillmoss
