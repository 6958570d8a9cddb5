#pragma once

#include "core/RawEnum.h"
#include "ui/foundation/PaletteColors.h"

#include <array>
#include <optional>

namespace quillmoss {

// The eight looks of the app's push button; views name them by their raw values.
enum class QMButtonKind { primary, secondary, ghost, reverse, compact, glassPrimary, glassAccent, glassCaution };

template <>
struct EnumCases<QMButtonKind> {
    static constexpr std::array<std::pair<QMButtonKind, const char16_t *>, 8> table{{
        {QMButtonKind::primary, u"primary"},
        {QMButtonKind::secondary, u"secondary"},
        {QMButtonKind::ghost, u"ghost"},
        {QMButtonKind::reverse, u"reverse"},
        {QMButtonKind::compact, u"compact"},
        {QMButtonKind::glassPrimary, u"glassPrimary"},
        {QMButtonKind::glassAccent, u"glassAccent"},
        {QMButtonKind::glassCaution, u"glassCaution"},
    }};
};

// How a push button of one kind looks, enabled or not, under the pointer or not. Colours are
// palette names with the opacity they are drawn at; a missing fill, outline or tint is clear.
struct ButtonLook {
    ButtonLook(QMButtonKind kind, bool enabled, bool hovering);

    PaletteName label = PaletteName::ink;
    std::optional<PaletteName> fill;
    double fillOpacity = 1;
    // A 1-point line centred on the edge.
    std::optional<PaletteName> outline;
    double outlineOpacity = 1;
    // Glass behind the face, tinted or not; where there is no glass effect the tint lies under
    // the material at `glassTintOpacity`.
    bool glass = false;
    std::optional<PaletteName> glassTint;
    double titleSize = 13.5;
    double paddingVertical = 13;
    double paddingHorizontal = 20;

    static constexpr double cornerRadius = 12;
    static constexpr double glassTintOpacity = 0.92;
    // The progress bar is the label's colour at this opacity.
    static constexpr double progressOpacity = 0.16;
    // A title may shrink to 70 % of its size before it is cut short.
    static constexpr double titleShrinkScale = 0.7;

    // The least width of a button's content for its `minWidth`: a regular button, padded 20 on
    // each side, is then `minWidth` wide; a compact one, padded 12, 16 less. 0 without one.
    static double contentMinimumWidth(std::optional<double> minWidth);
    // The share of the width the progress bar covers: `progress` kept within 0...1.
    static double progressFraction(double progress);

    friend bool operator==(const ButtonLook &, const ButtonLook &) = default;
};

} // namespace quillmoss
