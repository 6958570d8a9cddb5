/*
 * Tests the coloured wash of a window on three levels: the rule for its opacity, the presenter's
 * colours, signals and fades, and the pixels the QML item draws. Theme and desktop settings are
 * changed through the harness, and the presenter is then read for what it made of them. The second
 * test is one running story in which later steps build on settings left by earlier ones, so a step
 * cannot be moved or dropped alone.
 */
#include "ColorChecks.h"
#include "FoundationHarness.h"
#include "ui/foundation/PaletteColors.h"
#include "ui/foundation/WindowGlassPresenter.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// The alpha passes through float and QColor's own storage, so the expected 0.15 or 0.78 is already
// rounded when colours are compared with ==.
QColor withAlpha(quint32 rgb, double alpha)
{
    QColor color = SrgbColor::hex(rgb).toQColor();
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

TEST(WindowGlass, TheWashFollowsTheThemeNeverBelowTheMinimumAndIsFullUnderReduceTransparency)
{
    // The result is the larger of the theme's own opacity and the minimum: grey rises from 0.15 to
    // 0.7, green stays at 0.78. Reduce Transparency overrides both with 1, and having no theme
    // gives the same as grey.
    const struct {
        std::optional<AppTheme> theme;
        double minimum;
        bool reduceTransparency;
        double opacity;
    } cases[] = {
        {AppTheme::grey, 0, false, 0.15},    {AppTheme::green, 0, false, 0.78}, {AppTheme::grey, 0.7, false, 0.7},
        {AppTheme::green, 0.7, false, 0.78}, {AppTheme::grey, 0, true, 1},      {AppTheme::orange, 0.7, true, 1},
        {std::nullopt, 0, false, 0.15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theme ? rawValue(*c.theme).toStdString() : "no theme");
        EXPECT_EQ(WindowGlassPresenter::tintOpacity(c.theme, c.minimum, c.reduceTransparency), c.opacity);
    }
}

TEST(WindowGlass, ThemeAndReduceTransparencyFadeWhileLightAndDarkSwitchAtOnce)
{
    test::FoundationHarness harness;
    Foundation &foundation = harness.foundation;
    WindowGlassPresenter glass(foundation.palette(), foundation.appearance(), foundation.motion());
    QSignalSpy changed(&glass, &WindowGlassPresenter::changed);
    // With no theme stored, both ends have the same colour, so the wash shows no gradient.
    EXPECT_EQ(glass.startColor(), withAlpha(0xE8E7E4, 0.15));
    EXPECT_EQ(glass.endColor(), withAlpha(0xE8E7E4, 0.15));

    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("green"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(glass.transition(), 350);
    EXPECT_EQ(glass.startColor(), withAlpha(0xE2F0E6, 0.78));
    EXPECT_EQ(glass.endColor(), withAlpha(0xCDE8D6, 0.78));

    foundation.appearance().apply(Appearance::dark);
    // The count runs on from the theme change, so 2 means one more signal for the appearance.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(glass.transition(), 0);
    EXPECT_EQ(glass.startColor(), withAlpha(0x0C1F17, 0.78));

    harness.desktop.set({.reduceTransparency = true});
    EXPECT_EQ(glass.transition(), 350);
    EXPECT_EQ(glass.opacity(), 1);
    EXPECT_EQ(glass.endColor(), withAlpha(0x15432C, 1));

    // Another language, say, changes nothing of the glass.
    const qsizetype before = changed.size();
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    EXPECT_EQ(changed.size(), before);

    // Under Reduce Motion nothing fades.
    harness.desktop.set({.reduceMotion = true, .reduceTransparency = true});
    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("blue"));
    EXPECT_EQ(glass.transition(), 0);

    // A window that asks for more keeps at least that.
    harness.desktop.set({});
    // Grey's own 0.15 lies below 0.7, so the opacity read back can only come from the minimum.
    // Reduce Transparency has to be off by now, as it would force 1.
    harness.defaults.setString(QStringLiteral("appTheme"), QStringLiteral("grey"));
    glass.setMinimumTint(0.7);
    EXPECT_EQ(glass.opacity(), 0.7);
}

TEST(WindowGlass, NearTheTopRightItIsTheFirstStopOverTheCanvasAndResizingFollowsAtOnce)
{
    test::FoundationHarness harness({{QStringLiteral("appTheme"), QStringLiteral("green")}});
    const auto glass = harness.create(R"(WindowGlass { width: 200; height: 100 })");
    ASSERT_TRUE(glass) << test::describe(harness.warnings).toStdString();
    auto *item = qobject_cast<QQuickItem *>(glass.get());
    QImage image = harness.render(*item);
    const QColor canvas = paletteColor(PaletteName::canvas, false, {}).toQColor();
    // The image holds opaque pixels, so the translucent wash is laid over the canvas colour before
    // comparing.
    const QColor first = over(withAlpha(0xE2F0E6, 0.78), 1, canvas);
    const QColor second = over(withAlpha(0xCDE8D6, 0.78), 1, canvas);
    EXPECT_TRUE(isNear(image.pixelColor(198, 1), first));
    // This point lies near the gradient's far end and not quite on it, hence the wider tolerance
    // of 2.
    EXPECT_TRUE(isNear(image.pixelColor(20, 99), second, 2));

    item->setSize({300, 150});
    item->window()->resize(300, 150);
    // Grabbed right after the resize without waiting, so a gradient still on its way to the new
    // size would miss its stops.
    image = item->window()->grabWindow();
    EXPECT_TRUE(isNear(image.pixelColor(298, 1), first));
    EXPECT_TRUE(isNear(image.pixelColor(30, 149), second, 2));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
