/*
 * Checks the palette at two levels: paletteColor as a plain function of entry, appearance and
 * theme, and the live Palette object that follows settings and the desktop. The function tests
 * compare unrounded channels with tables through isColor, and one of them recomputes the theme
 * blend for every theme. The Palette test is a single sequence in which each step builds on the
 * state left by the one before, with a signal spy counting the changes, so its steps cannot be
 * reordered without changing the expected counts.
 */
#include "FoundationHarness.h"
#include "ui/foundation/AppTheme.h"
#include "ui/foundation/PaletteColors.h"

#include <QSignalSpy>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Red, green and blue run from 0 to 255 but alpha from 0 to 1. Doubles are needed because blended
// channels are fractions, such as 27.6.
struct Rgba255 {
    double red, green, blue, alpha;
};

::testing::AssertionResult isColor(const SrgbColor &color, const Rgba255 &expected)
{
    // SrgbColor keeps its channels from 0 to 1, so they are scaled up first; alpha is already in
    // the right range.
    const Rgba255 seen{color.red * 255, color.green * 255, color.blue * 255, color.alpha};
    const auto near = [](double a, double b, double within) { return std::abs(a - b) < within; };
    // The margins only absorb floating point error. A blend rounded to whole steps, 28 for 27.6,
    // would fail.
    if (near(seen.red, expected.red, 1e-9) && near(seen.green, expected.green, 1e-9)
        && near(seen.blue, expected.blue, 1e-9) && near(seen.alpha, expected.alpha, 1e-12))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << seen.red << ", " << seen.green << ", " << seen.blue << ", "
                                         << seen.alpha << ")";
}

// Splits 0xRRGGBB into channels: 0xF6F5F3 becomes 246, 245, 243. Alpha is given apart and is
// opaque by default.
Rgba255 hex(quint32 rgb, double alpha = 1)
{
    return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF), alpha};
}

} // namespace

TEST(PaletteColor, ThemesTintTheThreeSurfacesTowardTheirGroundAndNothingElse)
{
    // A null stored value means that no theme was ever saved. In the first row the neutral red is
    // 0x1E = 30, and 27.6 is a fifth of the way from there to the green ground's 18; control moves
    // a quarter of the way instead.
    const struct {
        PaletteName name;
        bool dark;
        const char *stored;
        Rgba255 expected;
    } cases[] = {
        {PaletteName::surface, true, "green", {27.6, 30.4, 29.2, 1}},
        {PaletteName::control, false, "blue", {230.75, 231.5, 231.0, 1}},
        {PaletteName::control, false, "green", {231.0, 232.25, 228.5, 1}},
        // 353535 a fifth of the way to 231912.
        {PaletteName::controlStrong, true, "orange", {49.4, 47.4, 46.0, 1}},
        {PaletteName::surface, false, nullptr, hex(0xF6F5F3)},
        {PaletteName::surface, false, "grey", hex(0xF6F5F3)},
        {PaletteName::surface, true, "grey", hex(0x1E1E1E)},
        // A stored theme is recognised only as one of the eight raw values exactly.
        {PaletteName::surface, false, "Green", hex(0xF6F5F3)},
        {PaletteName::control, true, "teal", hex(0x2A2A2A)},
        {PaletteName::control, false, "", hex(0xE6E5E2)},
        // Fixed colours keep their own opacity in each appearance, whatever the theme.
        {PaletteName::hairline, true, "green", hex(0xF2F1EE, 0.10)},
        {PaletteName::hairline, false, "green", hex(0x1B1A19, 0.08)},
        {PaletteName::canvasEdge, true, nullptr, hex(0xFFFFFF, 0.08)},
        {PaletteName::hover, false, "red", hex(0x1B1A19, 0.035)},
        {PaletteName::accent, true, "pink", hex(0xC4C84C)},
        {PaletteName::onAlert, false, nullptr, hex(0xFFF4F2)},
    };
    for (const auto &c : cases) {
        // A null pointer must not be joined to a string, so it is traced as "-".
        SCOPED_TRACE(rawValue(c.name).toStdString() + (c.dark ? " dark " : " light ") + (c.stored ? c.stored : "-"));
        const std::optional<QString> stored =
            c.stored ? std::optional<QString>(QString::fromUtf8(c.stored)) : std::nullopt;
        // The stored text goes through fromStored, so a row such as "teal" covers the parsing as
        // well as the colour: an unknown name gives the neutral entry.
        EXPECT_TRUE(isColor(paletteColor(c.name, c.dark, AppThemes::fromStored(stored)), c.expected));
    }
}

TEST(PaletteColor, TheGreyGroundIsTheCanvasInBothAppearances)
{
    for (const bool dark : {false, true}) {
        // The canvas is the same without a theme and under green, so it can stand for the grey
        // ground whatever theme is passed.
        EXPECT_EQ(AppThemes::backgroundColor(AppTheme::grey, dark), paletteColor(PaletteName::canvas, dark, {}));
        EXPECT_EQ(AppThemes::backgroundColor(AppTheme::grey, dark),
                  paletteColor(PaletteName::canvas, dark, AppTheme::green));
    }
}

TEST(Palette, FollowsTheStoredThemeAndTheAppearance)
{
    test::FoundationHarness harness;
    Palette &palette = harness.foundation.palette();
    // Connected before the first change, so the counts below run on from zero.
    QSignalSpy changed(&palette, &Palette::changed);
    // With no theme stored and a light desktop, the neutral light surface is the starting point.
    EXPECT_EQ(palette.surface(), QColor(0xF6, 0xF5, 0xF3));

    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("green"));
    // Each count rises by exactly one per step, so a step that signalled twice or not at all would
    // fail.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(palette.theme(), AppTheme::green);
    EXPECT_EQ(palette.surface(), paletteColor(PaletteName::surface, false, AppTheme::green).toQColor());

    // The model's appearance, then the desktop's while the model follows the system.
    harness.foundation.appearance().apply(Appearance::dark);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(palette.surface(), paletteColor(PaletteName::surface, true, AppTheme::green).toQColor());
    // Back to the system setting, and the desktop is still light, so the colours turn light again.
    harness.foundation.appearance().apply(Appearance::system);
    EXPECT_EQ(changed.count(), 3);
    // The theme is still green here; the canvas shows its neutral colour because it takes no tint.
    EXPECT_EQ(palette.canvas(), QColor(0xEF, 0xEE, 0xEC));
    harness.desktop.set({.dark = true});
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(palette.canvas(), QColor(0x15, 0x15, 0x15));

    // The capital letter makes the name unknown, so the theme is dropped: the dark surface goes
    // from its green blend back to the plain 0x1E1E1E, which counts as a change.
    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("Green"));
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(palette.surface(), QColor(0x1E, 0x1E, 0x1E));
    // Other settings leave the palette alone.
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    EXPECT_EQ(changed.count(), 5);
}

// Other views name the palette's colours otherwise; each such name must be the entry with the
// same values, in both appearances and under every theme (the tinted ones blended as far toward
// the theme's ground as that name says).
TEST(PaletteColor, TheColoursOtherViewsNameAreItsEntriesInEveryAppearanceAndTheme)
{
    // The light and dark columns hold the colour before any tint. The tint is the share of the way
    // toward the theme's ground, and 0 means that no theme may move it.
    const struct {
        const char *name;
        PaletteName entry;
        Rgba255 light, dark;
        double tint;
    } cases[] = {
        {"tertiaryInk", PaletteName::inkSecondary, hex(0x6F6C68), hex(0xA5A29D), 0},
        {"mutedInkColor", PaletteName::inkSecondary, hex(0x6F6C68), hex(0xA5A29D), 0},
        {"inkSecondaryStrong", PaletteName::inkBody, hex(0x5A5754), hex(0xA5A29D), 0},
        {"focusTint", PaletteName::accent, hex(0x5F6318), hex(0xC4C84C), 0},
        {"goodColor", PaletteName::accent, hex(0x5F6318), hex(0xC4C84C), 0},
        {"danger", PaletteName::alert, hex(0xBC3D33), hex(0xB8392F), 0},
        {"badColor", PaletteName::alert, hex(0xBC3D33), hex(0xB8392F), 0},
        {"paper", PaletteName::canvas, hex(0xEFEEEC), hex(0x151515), 0},
        {"paperColor", PaletteName::canvas, hex(0xEFEEEC), hex(0x151515), 0},
        {"hairline", PaletteName::hairline, hex(0x1B1A19, 0.08), hex(0xF2F1EE, 0.10), 0},
        {"ruleColor", PaletteName::hairline, hex(0x1B1A19, 0.08), hex(0xF2F1EE, 0.10), 0},
        {"edgeColor", PaletteName::canvasEdge, hex(0x000000, 0.07), hex(0xFFFFFF, 0.08), 0},
        {"hoverWash", PaletteName::hover, hex(0x1B1A19, 0.035), hex(0xFFFFFF, 0.05), 0},
        {"marker", PaletteName::accentFill, hex(0xCDD152), hex(0xC4C84C), 0},
        {"markerInk", PaletteName::onAccent, hex(0x1A1B0A), hex(0x1A1B0A), 0},
        {"surface", PaletteName::surface, hex(0xF6F5F3), hex(0x1E1E1E), 0.2},
        {"surfaceHover", PaletteName::control, hex(0xE6E5E2), hex(0x2A2A2A), 0.25},
        {"trackColor", PaletteName::controlStrong, hex(0xD6D4D0), hex(0x353535), 0.2},
    };
    // Having no theme is a case of its own, so it goes in before the themes listed for the enum.
    std::vector<std::optional<AppTheme>> themes{std::nullopt};
    for (const auto &[theme, raw] : EnumCases<AppTheme>::table)
        themes.emplace_back(theme);
    for (const auto &c : cases) {
        for (const bool dark : {false, true}) {
            for (const std::optional<AppTheme> &theme : themes) {
                SCOPED_TRACE(std::string(c.name) + (dark ? " dark " : " light ")
                             + (theme ? rawValue(*theme).toStdString() : "-"));
                const Rgba255 neutral = dark ? c.dark : c.light;
                Rgba255 expected = neutral;
                // Grey has a ground too but must not blend: the light surface's red would
                // otherwise move from 246 toward the canvas's 239 and end at 244.6.
                if (c.tint > 0 && theme && *theme != AppTheme::grey) {
                    const SrgbColor ground = AppThemes::backgroundColor(*theme, dark);
                    // Plain linear blend: from 30 toward 18 with a tint of 0.2 gives 30 + 0.2 *
                    // (18 - 30) = 27.6. The ground's channels are scaled to 255 first so that both
                    // ends share one range.
                    const auto toward = [&](double from, double to) { return from + c.tint * (to - from); };
                    expected = {toward(neutral.red, ground.red * 255), toward(neutral.green, ground.green * 255),
                                toward(neutral.blue, ground.blue * 255), toward(neutral.alpha, ground.alpha)};
                }
                EXPECT_TRUE(isColor(paletteColor(c.entry, dark, theme), expected));
            }
        }
    }
}
