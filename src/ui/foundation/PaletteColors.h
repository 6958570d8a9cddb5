#pragma once

#include "core/RawEnum.h"
#include "ui/foundation/AppTheme.h"
#include "ui/foundation/SrgbColor.h"

#include <array>
#include <optional>

namespace quillmoss {

// The named colours every view takes its colours from. Descriptions of other views name some
// of them otherwise; the value decides which one they are:
//   surface        cardFill, raised, card fill, surfaceColor
//   control        chipFill, surfaceHover, raised fill, tileColor, a "surface" of E6E5E2
//   controlStrong  deep, control fill, trackColor
//   canvas         ground, paper, paperColor, window ground
//   canvasEdge     frame, edgeColor, a "hairline" of black at 7 %
//   border         stroke, card border, a "hairline" of ink at 6 %
//   hairline       fill, ruleColor
//   hover          hoverFill, faintFill, hoverWash, faint fill
//   ink            inkColor
//   inkBody        secondaryInk, muted ink, inkSecondaryStrong
//   inkSecondary   tertiaryInk, secondary ink, mutedInkColor
//   inkFaint       faint, faint ink, faintInkColor
//   accent         limeInk, accent ink, focusTint, goodColor
//   accentFill     lime, accent mark, marker, highlightColor
//   accentWash     limeWash, accent tint
//   onAccent       onLime, markerInk, highlightInkColor
//   alert          caution, danger, badColor
//   onAlert        onCaution
enum class PaletteName {
    canvas,
    canvasEdge,
    surface,
    control,
    controlStrong,
    ink,
    inkSoft,
    inkSecondary,
    inkBody,
    inkFaint,
    accent,
    accentFill,
    onAccent,
    accentWash,
    alert,
    onAlert,
    hairline,
    border,
    hover,
};

template <>
struct EnumCases<PaletteName> {
    static constexpr std::array<std::pair<PaletteName, const char16_t *>, 19> table{{
        {PaletteName::canvas, u"canvas"},
        {PaletteName::canvasEdge, u"canvasEdge"},
        {PaletteName::surface, u"surface"},
        {PaletteName::control, u"control"},
        {PaletteName::controlStrong, u"controlStrong"},
        {PaletteName::ink, u"ink"},
        {PaletteName::inkSoft, u"inkSoft"},
        {PaletteName::inkSecondary, u"inkSecondary"},
        {PaletteName::inkBody, u"inkBody"},
        {PaletteName::inkFaint, u"inkFaint"},
        {PaletteName::accent, u"accent"},
        {PaletteName::accentFill, u"accentFill"},
        {PaletteName::onAccent, u"onAccent"},
        {PaletteName::accentWash, u"accentWash"},
        {PaletteName::alert, u"alert"},
        {PaletteName::onAlert, u"onAlert"},
        {PaletteName::hairline, u"hairline"},
        {PaletteName::border, u"border"},
        {PaletteName::hover, u"hover"},
    }};
};

// The colour `name` in the dark or the light appearance. Surface, control and controlStrong
// are tinted by `theme` (none and grey leave them neutral): blended 0.2, 0.25 and 0.2 of the
// way toward the theme's ground in the same appearance, opacity included.
SrgbColor paletteColor(PaletteName name, bool dark, std::optional<AppTheme> theme);

} // namespace quillmoss
