#include "FakeScreens.h"

#include "app/MainWindowFrame.h"
#include "support/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QString originKey = QLatin1String(MainWindowFrame::originKey);

struct World {
    explicit World(std::vector<QRectF> screenFrames, std::optional<PropertyValue> stored = std::nullopt)
    {
        screens.frames = QList<QRectF>(screenFrames.begin(), screenFrames.end());
        if (stored)
            defaults.setValue(originKey, *stored);
    }

    InMemoryUserDefaults defaults;
    FakeScreens screens;
    MainWindowFrame frame{defaults, screens};
};

PropertyValue origin(PropertyValue x, PropertyValue y)
{
    return PropertyValue(PropertyValue::Array{std::move(x), std::move(y)});
}

} // namespace

TEST(MainWindowFrame, TheMainHeightFollowsThePrimaryScreenWithinBounds)
{
    const struct {
        std::optional<qreal> visibleHeight;
        qreal height;
    } cases[] = {{875, 751},
                 {600, 672},
                 {1200, 892},
                 {std::nullopt, 736},
                 // Exactly the lower bound left over, and just below it.
                 {796, 672},
                 {795, 672},
                 {797, 673},
                 {1016, 892}};
    for (const auto &c : cases) {
        World world(c.visibleHeight ? std::vector{QRectF(0, 0, 1440, *c.visibleHeight)} : std::vector<QRectF>{});
        EXPECT_EQ(world.frame.mainHeight(), c.height) << c.visibleHeight.value_or(-1);
    }
}

TEST(MainWindowFrame, TheFirstMainLayoutIsTopCentred)
{
    World world({QRectF(0, 0, 1440, 875)});
    EXPECT_EQ(world.frame.mainWindowFrame(QRectF(0, 0, 1440, 875)), QRectF(130, 100, 1180, 751));
    const auto layout = world.frame.layout(false, QRectF(0, 0, 1440, 875));
    EXPECT_EQ(layout.size, QSizeF(1180, 751));
    EXPECT_EQ(layout.frame, QRectF(130, 100, 1180, 751));
    EXPECT_FALSE(world.defaults.value(originKey));
}

TEST(MainWindowFrame, ALowScreenLimitsTheFrameButNotTheSize)
{
    World world({QRectF(0, 0, 1440, 600)});
    const auto layout = world.frame.layout(false, QRectF(0, 0, 1440, 600));
    EXPECT_EQ(layout.size, QSizeF(1180, 672));
    ASSERT_TRUE(layout.frame);
    EXPECT_EQ(layout.frame->size(), QSizeF(1180, 600));
    EXPECT_EQ(layout.frame->x(), 130);
}

TEST(MainWindowFrame, TheCompactLayoutIsCentredAndIgnoresTheRememberedOrigin)
{
    World world({QRectF(0, 0, 1440, 875)}, origin(10.0, 20.0));
    const auto layout = world.frame.layout(true, QRectF(0, 0, 1440, 875));
    EXPECT_EQ(layout.size, QSizeF(716, 566));
    EXPECT_EQ(layout.frame, QRectF(362, 154.5, 716, 566));
}

TEST(MainWindowFrame, WithoutAScreenOnlyTheSizeIsLaidOut)
{
    World world({});
    const auto layout = world.frame.layout(false, std::nullopt);
    EXPECT_EQ(layout.size, QSizeF(1180, 736));
    EXPECT_FALSE(layout.frame);
}

TEST(MainWindowFrame, TheRememberedOriginIsPulledOntoTheScreenItOverlapsMost)
{
    const QRectF left(0, 0, 1440, 875);
    const QRectF right(1440, 0, 1920, 1080);
    const QSizeF size(1180, 751);
    const struct {
        const char *what;
        std::vector<QRectF> screens;
        PropertyValue stored;
        std::optional<QPointF> origin;
    } cases[] = {
        {"inside", {left}, origin(50.0, 60.0), QPointF(50, 60)},
        {"whole numbers count", {left}, origin(50, 60), QPointF(50, 60)},
        {"past the right edge", {left}, origin(900.0, 60.0), QPointF(260, 60)},
        {"below the bottom", {left}, origin(50.0, -300.0), QPointF(50, 0)},
        {"above the top", {left}, origin(50.0, 800.0), QPointF(50, 124)},
        {"largest overlap", {left, right}, origin(1000.0, 0.0), QPointF(1440, 0)},
        {"the first on a tie", {left, QRectF(1440, 0, 1440, 875)}, origin(850.0, 0.0), QPointF(260, 0)},
        {"wider than its screen", {QRectF(0, 0, 1000, 700)}, origin(-20.0, 0.0), QPointF(0, 0)},
        {"off every screen", {left}, origin(5000.0, 60.0), std::nullopt},
        {"touching is no overlap", {left}, origin(1440.0, 0.0), std::nullopt},
        {"one number", {left}, PropertyValue(PropertyValue::Array{PropertyValue(50.0)}), std::nullopt},
        {"three numbers", {left}, PropertyValue(PropertyValue::Array{50.0, 60.0, 70.0}), std::nullopt},
        {"a text", {left}, origin(u"50"_s, 60.0), std::nullopt},
        {"not an array", {left}, PropertyValue(50.0), std::nullopt},
    };
    for (const auto &c : cases) {
        World world(c.screens, c.stored);
        EXPECT_EQ(world.frame.restoredWindowOrigin(size), c.origin) << c.what;
    }
}

TEST(MainWindowFrame, AnUnusableOriginFallsBackToTopCentredAndIsKept)
{
    const PropertyValue stored = origin(u"x"_s, 60.0);
    World world({QRectF(0, 0, 1440, 875)}, stored);
    EXPECT_EQ(world.frame.layout(false, QRectF(0, 0, 1440, 875)).frame, QRectF(130, 100, 1180, 751));
    EXPECT_EQ(world.defaults.value(originKey), stored);
}

TEST(MainWindowFrame, TheMainLayoutOpensAtTheRememberedOrigin)
{
    World world({QRectF(0, 0, 1440, 875)});
    world.frame.rememberOrigin(QPointF(40.5, 70));
    EXPECT_EQ(world.defaults.value(originKey), origin(40.5, 70.0));
    EXPECT_EQ(world.frame.mainWindowFrame(QRectF(0, 0, 1440, 875)), QRectF(40.5, 70, 1180, 751));
    EXPECT_EQ(world.frame.layout(false, QRectF(0, 0, 1440, 875)).frame, QRectF(40.5, 70, 1180, 751));
}

TEST(MainWindowFrame, OnlyTheMainWidthIsRemembered)
{
    EXPECT_TRUE(MainWindowFrame::hasMainWidth(1180));
    EXPECT_TRUE(MainWindowFrame::hasMainWidth(1180.9));
    EXPECT_FALSE(MainWindowFrame::hasMainWidth(1181));
    EXPECT_FALSE(MainWindowFrame::hasMainWidth(716));
}
