#include "FoundationHarness.h"
#include "ui/foundation/AppTheme.h"
#include "ui/foundation/PaletteColors.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

struct Rgba255 {
    double red, green, blue, alpha;
};

::testing::AssertionResult isColor(const SrgbColor &color, const Rgba255 &expected)
{
    const Rgba255 seen{color.red * 255, color.green * 255, color.blue * 255, color.alpha};
    const auto near = [](double a, double b, double within) { return std::abs(a - b) < within; };
    if (near(seen.red, expected.red, 1e-9) && near(seen.green, expected.green, 1e-9)
        && near(seen.blue, expected.blue, 1e-9) && near(seen.alpha, expected.alpha, 1e-12))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << seen.red << ", " << seen.green << ", " << seen.blue << ", "
                                         << seen.alpha << ")";
}

Rgba255 hex(quint32 rgb, double alpha = 1)
{
    return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF), alpha};
}

} // namespace

TEST(PaletteColor, ThemesTintTheThreeSurfacesTowardTheirGroundAndNothingElse)
{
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
        SCOPED_TRACE(rawValue(c.name).toStdString() + (c.dark ? " dark " : " light ") + (c.stored ? c.stored : "-"));
        const std::optional<QString> stored =
            c.stored ? std::optional<QString>(QString::fromUtf8(c.stored)) : std::nullopt;
        EXPECT_TRUE(isColor(paletteColor(c.name, c.dark, AppThemes::fromStored(stored)), c.expected));
    }
}

TEST(PaletteColor, TheGreyGroundIsTheCanvasInBothAppearances)
{
    for (const bool dark : {false, true}) {
        EXPECT_EQ(AppThemes::backgroundColor(AppTheme::grey, dark), paletteColor(PaletteName::canvas, dark, {}));
        EXPECT_EQ(AppThemes::backgroundColor(AppTheme::grey, dark),
                  paletteColor(PaletteName::canvas, dark, AppTheme::green));
    }
}

TEST(Palette, FollowsTheStoredThemeAndTheAppearance)
{
    test::FoundationHarness harness;
    Palette &palette = harness.foundation.palette();
    QSignalSpy changed(&palette, &Palette::changed);
    EXPECT_EQ(palette.surface(), QColor(0xF6, 0xF5, 0xF3));

    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("green"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(palette.theme(), AppTheme::green);
    EXPECT_EQ(palette.surface(), paletteColor(PaletteName::surface, false, AppTheme::green).toQColor());

    // The model's appearance, then the desktop's while the model follows the system.
    harness.foundation.appearance().apply(Appearance::dark);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(palette.surface(), paletteColor(PaletteName::surface, true, AppTheme::green).toQColor());
    harness.foundation.appearance().apply(Appearance::system);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(palette.canvas(), QColor(0xEF, 0xEE, 0xEC));
    harness.desktop.set({.dark = true});
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(palette.canvas(), QColor(0x15, 0x15, 0x15));

    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("Green"));
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(palette.surface(), QColor(0x1E, 0x1E, 0x1E));
    // Other settings leave the palette alone.
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    EXPECT_EQ(changed.count(), 5);
}
