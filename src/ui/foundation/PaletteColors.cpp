/*
 * Finds a named colour's row in a constant table, takes its dark or light half and, for the tinted
 * rows, blends in the theme's background. The numeric value of the name is the row's index, so the
 * table has to keep the order of the enum.
 */
#include "ui/foundation/PaletteColors.h"

#include <iterator>

namespace quillmoss {

namespace {

struct Entry {
    PaletteName name;
    quint32 dark;
    double darkAlpha;
    quint32 light;
    double lightAlpha;
    // How far a theme tints it; 0 for the fixed colours.
    double tint = 0;
};

// In the order of the names.
constexpr Entry entries[] = {
    {PaletteName::canvas, 0x151515, 1, 0xEFEEEC, 1},
    {PaletteName::canvasEdge, 0xFFFFFF, 0.08, 0x000000, 0.07},
    {PaletteName::surface, 0x1E1E1E, 1, 0xF6F5F3, 1, 0.2},
    {PaletteName::control, 0x2A2A2A, 1, 0xE6E5E2, 1, 0.25},
    {PaletteName::controlStrong, 0x353535, 1, 0xD6D4D0, 1, 0.2},
    {PaletteName::ink, 0xF2F1EE, 1, 0x1B1A19, 1},
    {PaletteName::inkSoft, 0xCFCDC8, 1, 0x1B1A19, 1},
    {PaletteName::inkSecondary, 0xA5A29D, 1, 0x6F6C68, 1},
    {PaletteName::inkBody, 0xA5A29D, 1, 0x5A5754, 1},
    {PaletteName::inkFaint, 0x5C5C5C, 1, 0xB4B1AC, 1},
    {PaletteName::accent, 0xC4C84C, 1, 0x5F6318, 1},
    {PaletteName::accentFill, 0xC4C84C, 1, 0xCDD152, 1},
    {PaletteName::onAccent, 0x1A1B0A, 1, 0x1A1B0A, 1},
    {PaletteName::accentWash, 0x2B2C18, 1, 0xF3F4DA, 1},
    {PaletteName::alert, 0xB8392F, 1, 0xBC3D33, 1},
    {PaletteName::onAlert, 0xFFF4F2, 1, 0xFFF4F2, 1},
    {PaletteName::hairline, 0xF2F1EE, 0.10, 0x1B1A19, 0.08},
    {PaletteName::border, 0xFFFFFF, 0.07, 0x1B1A19, 0.06},
    {PaletteName::hover, 0xFFFFFF, 0.05, 0x1B1A19, 0.035},
};

// A row out of place, or a count that differs from the EnumCases table, stops the build. A new
// name therefore needs its row here and its case there, at the same position.
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(entries); ++i) {
            if (entries[i].name != static_cast<PaletteName>(i))
                return false;
        }
        return std::size(entries) == EnumCases<PaletteName>::table.size();
    }(),
    "one row per name, in the order of the names");

} // namespace

SrgbColor paletteColor(PaletteName name, bool dark, std::optional<AppTheme> theme)
{
    // No bounds check: `control` has the value 3 and so reads the fourth row, 0x2A2A2A in the dark
    // and 0xE6E5E2 in the light.
    const Entry &entry = entries[static_cast<int>(name)];
    const SrgbColor neutral =
        dark ? SrgbColor::hex(entry.dark, entry.darkAlpha) : SrgbColor::hex(entry.light, entry.lightAlpha);
    // Rows that leave out the last value hold exactly 0, so the comparison is reliable; `theme` is
    // tested for a value before it is dereferenced.
    if (entry.tint == 0 || !theme || *theme == AppTheme::grey)
        return neutral;
    return neutral.blended(AppThemes::backgroundColor(*theme, dark), entry.tint);
}

} // namespace quillmoss
