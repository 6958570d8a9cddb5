/*
 * Works out a push button's look from its kind, enabled state and hover. The constructor starts
 * from the defaults of the fields, lets the kind change them, then adjusts compact sizes and
 * finally lays the disabled look on top, so that order decides which value wins. The two static
 * helpers turn a caller's minimum width and progress into values fit for layout.
 */
#include "ui/foundation/ButtonLook.h"

#include <algorithm>
#include <cmath>

namespace quillmoss {

ButtonLook::ButtonLook(QMButtonKind kind, bool enabled, bool hovering)
{
    switch (kind) {
    case QMButtonKind::primary:
    case QMButtonKind::glassPrimary:
        label = PaletteName::canvas;
        glass = true;
        glassTint = PaletteName::inkSoft;
        break;
    case QMButtonKind::secondary:
    case QMButtonKind::compact:
        label = PaletteName::ink;
        fill = hovering ? PaletteName::control : PaletteName::surface;
        outline = PaletteName::hairline;
        break;
    case QMButtonKind::ghost:
        label = hovering ? PaletteName::ink : PaletteName::accent;
        titleSize = 13;
        paddingVertical = 2;
        paddingHorizontal = 0;
        break;
    case QMButtonKind::reverse:
        label = PaletteName::canvas;
        glass = true;
        glassTint = PaletteName::ink;
        break;
    case QMButtonKind::glassAccent:
        label = PaletteName::ink;
        outline = PaletteName::accent;
        outlineOpacity = hovering ? 0.9 : 0.6;
        glass = true;
        break;
    case QMButtonKind::glassCaution:
        label = PaletteName::onAlert;
        fill = PaletteName::alert;
        fillOpacity = hovering ? 1 : 0.95;
        glass = true;
        glassTint = PaletteName::alert;
        break;
    }
    // Compact took its colours from the case it shares with secondary; only its sizes differ.
    if (kind == QMButtonKind::compact) {
        titleSize = 12.5;
        paddingVertical = 6;
        paddingHorizontal = 12;
    }
    // Disabled looks the same for every kind, whatever the pointer does; the outline alone
    // keeps its rules.
    if (!enabled) {
        label = PaletteName::inkSecondary;
        fill = PaletteName::control;
        fillOpacity = 0.5;
        glass = false;
        glassTint.reset();
    }
}

double ButtonLook::contentMinimumWidth(std::optional<double> minWidth)
{
    if (!minWidth || !std::isfinite(*minWidth))
        return 0;
    // The 40 is the regular padding of 20 on both sides: 200 leaves 160 for the content, and 30
    // gives 0 rather than a negative width.
    return std::max(0.0, *minWidth - 40);
}

double ButtonLook::progressFraction(double progress)
{
    // Clamping would let NaN through, so it is caught here: NaN and minus infinity give 0, plus
    // infinity gives 1.
    if (!std::isfinite(progress))
        return progress > 0 ? 1 : 0;
    return std::clamp(progress, 0.0, 1.0);
}

} // namespace quillmoss
