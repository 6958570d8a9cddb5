#include "FoundationHarness.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(Appearance, TheModelsChoiceElseTheDesktops)
{
    const struct {
        Appearance chosen;
        bool desktopDark;
        bool dark;
    } cases[] = {
        {Appearance::light, true, false},
        {Appearance::dark, false, true},
        {Appearance::system, true, true},
        {Appearance::system, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.chosen).toStdString());
        test::FakeDesktopAppearance desktop;
        desktop.set({.dark = c.desktopDark});
        AppAppearance appearance(&desktop);
        appearance.apply(c.chosen);
        EXPECT_EQ(appearance.isDark(), c.dark);
    }
    EXPECT_FALSE(AppAppearance(nullptr).isDark());
}

TEST(Appearance, SignalsOnlyWhatChanged)
{
    test::FakeDesktopAppearance desktop;
    AppAppearance appearance(&desktop);
    QSignalSpy dark(&appearance, &AppAppearance::darkChanged);
    QSignalSpy accessibility(&appearance, &AppAppearance::accessibilityChanged);

    appearance.apply(Appearance::light);
    EXPECT_EQ(dark.count(), 0);
    // While the model says light, the desktop turning dark changes nothing drawn.
    desktop.set({.dark = true});
    EXPECT_EQ(dark.count(), 0);
    appearance.apply(Appearance::system);
    EXPECT_EQ(dark.count(), 1);
    EXPECT_TRUE(appearance.isDark());

    desktop.set({.dark = true, .reduceMotion = true});
    EXPECT_EQ(accessibility.count(), 1);
    EXPECT_TRUE(appearance.reduceMotion());
    EXPECT_FALSE(appearance.reduceTransparency());
    desktop.set({.dark = true, .reduceMotion = true, .reduceTransparency = true});
    EXPECT_EQ(accessibility.count(), 2);
    EXPECT_TRUE(appearance.reduceTransparency());
    EXPECT_EQ(dark.count(), 1);
}

class AppearanceHook : public test::ModelFixture
{};

TEST_F(AppearanceHook, TheModelsSettingReachesThePaletteThroughItsHook)
{
    test::FoundationHarness harness;
    history = std::make_unique<HistoryStore>(folders, defaults, clock);
    ModelServices services = makeServices();
    services.applyAppearance = [&](Appearance chosen) { harness.foundation.appearance().apply(chosen); };
    QuillmossModel model(environment(defaults, activities), std::move(services));
    QSignalSpy palette(&harness.foundation.palette(), &Palette::changed);

    model.setAppearance(Appearance::dark);
    EXPECT_TRUE(harness.foundation.appearance().isDark());
    EXPECT_EQ(harness.foundation.palette().canvas(), QColor(0x15, 0x15, 0x15));
    model.setAppearance(Appearance::light);
    EXPECT_FALSE(harness.foundation.appearance().isDark());
    EXPECT_EQ(palette.count(), 2);
}
