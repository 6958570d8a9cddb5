/*
 * Answers what a theme is called and which colours it draws with from one constant table, a row
 * per theme. Lookups index the table by the theme's enum value, so the order of the rows matters,
 * and a compile-time check holds it to the order of the cases. Stored text becomes a theme first;
 * the other functions then take that theme, and the colours of the ground and glass also take the
 * light or dark appearance.
 */
#include "ui/foundation/AppTheme.h"

#include <QCoreApplication>

#include <iterator>

namespace quillmoss::AppThemes {

namespace {

struct ThemeColors {
    AppTheme theme;
    // Only marked for translation here; displayName translates it under the same "Quillmoss"
    // context, and the two must match for the translation to be found.
    const char *name;
    SrgbColor swatch;
    quint32 backgroundLight, backgroundDark;
    quint32 glassStartLight, glassStartDark;
    quint32 glassEndLight, glassEndDark;
};

// In the order of the cases.
constexpr ThemeColors themes[] = {
    {AppTheme::grey,
     QT_TRANSLATE_NOOP("Quillmoss", "Grey"),
     {0.93, 0.93, 0.92, 1},
     0xEFEEEC,
     0x151515,
     0xE8E7E4,
     0x101010,
     0xE8E7E4,
     0x101010},
    {AppTheme::green,
     QT_TRANSLATE_NOOP("Quillmoss", "Green"),
     {0.05, 0.55, 0.33, 1},
     0xEAF2EC,
     0x12201A,
     0xE2F0E6,
     0x0C1F17,
     0xCDE8D6,
     0x15432C},
    {AppTheme::blue,
     QT_TRANSLATE_NOOP("Quillmoss", "Blue"),
     {0.02, 0.46, 0.76, 1},
     0xE9EFF6,
     0x131C28,
     0xE1EBF6,
     0x0C1828,
     0xCADFF4,
     0x123659},
    {AppTheme::purple,
     QT_TRANSLATE_NOOP("Quillmoss", "Purple"),
     {0.38, 0.33, 0.68, 1},
     0xEEEAF6,
     0x1A1729,
     0xE9E4F6,
     0x15112A,
     0xD8CEF2,
     0x2C2058},
    {AppTheme::amber,
     QT_TRANSLATE_NOOP("Quillmoss", "Amber"),
     {0.85, 0.52, 0.05, 1},
     0xF5F0E6,
     0x1F1A12,
     0xF6EEDC,
     0x1E170A,
     0xF1DFBA,
     0x473310},
    {AppTheme::pink,
     QT_TRANSLATE_NOOP("Quillmoss", "Pink"),
     {0.80, 0.30, 0.45, 1},
     0xF5EBEF,
     0x22161C,
     0xF6E3EA,
     0x24111A,
     0xF0CDDB,
     0x4C1A33},
    {AppTheme::red,
     QT_TRANSLATE_NOOP("Quillmoss", "Red"),
     {0.85, 0.20, 0.27, 1},
     0xF5EAEA,
     0x231617,
     0xF6E2E2,
     0x260F11,
     0xF0CBCB,
     0x501A1E},
    {AppTheme::orange,
     QT_TRANSLATE_NOOP("Quillmoss", "Orange"),
     {0.85, 0.30, 0.08, 1},
     0xF6EDE7,
     0x231912,
     0xF7E6DC,
     0x26140B,
     0xF2D0BC,
     0x532912},
};

// Fails the build when a row is missing, surplus or out of place. With the green and blue rows
// swapped, row 1 would hold blue, whose value is 2, and the check returns false.
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(themes); ++i) {
            if (themes[i].theme != static_cast<AppTheme>(i))
                return false;
        }
        return std::size(themes) == EnumCases<AppTheme>::table.size();
    }(),
    "one row per theme, in the order of the cases");

const ThemeColors &colors(AppTheme theme)
{
    // The enum value is the row: amber is 4, the fifth row. There is no range check, so the theme
    // must be a declared case.
    return themes[static_cast<int>(theme)];
}

} // namespace

std::optional<AppTheme> fromStored(const std::optional<QString> &stored)
{
    // No default is applied here; a caller that gets no theme picks its own.
    return stored ? fromRawValue<AppTheme>(*stored) : std::nullopt;
}

QString displayName(AppTheme theme)
{
    return QCoreApplication::translate("Quillmoss", colors(theme).name);
}

SrgbColor swatch(AppTheme theme)
{
    return colors(theme).swatch;
}

SrgbColor backgroundColor(AppTheme theme, bool dark)
{
    return SrgbColor::hex(dark ? colors(theme).backgroundDark : colors(theme).backgroundLight);
}

SrgbColor glassTintStart(AppTheme theme, bool dark)
{
    // Grey has the same colour for both stops in each appearance, so its tint is flat; the other
    // themes run from one colour to another.
    return SrgbColor::hex(dark ? colors(theme).glassStartDark : colors(theme).glassStartLight);
}

SrgbColor glassTintEnd(AppTheme theme, bool dark)
{
    return SrgbColor::hex(dark ? colors(theme).glassEndDark : colors(theme).glassEndLight);
}

} // namespace quillmoss::AppThemes
