#include "ui/dock/ProgressIconView.h"

#include <QColor>
#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

constexpr int size = 256;
// The track spans x 56.3...199.7 and, counted from the top, y 198.4...212.5.
constexpr int middleRow = 205;

QColor at(const QImage &image, int x, int y = middleRow)
{
    return image.pixelColor(x, y);
}

bool isBar(const QColor &c)
{
    return c.alpha() == 255 && c.red() == 0x5F && c.green() == 0x63 && c.blue() == 0x18;
}

bool isTrack(const QColor &c)
{
    return c.red() == 0 && c.green() == 0 && c.blue() == 0 && c.alpha() == qRound(0.18 * 255);
}

TEST(ProgressIcon, TheBarFillsTheTrackByProgressFromADotUpward)
{
    struct Case {
        double progress;
        // The bar's right end, in pixels from the left.
        double barEnd;
    };
    const double left = 0.22 * size;
    const double trackEnd = 0.78 * size;
    const double dot = left + 0.055 * size;
    const Case cases[] = {
        {-0.5, dot}, {0.0, dot}, {0.05, dot}, {0.5, 128.0}, {1.0, trackEnd}, {1.7, trackEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progress);
        const QImage image = renderProgressIcon(QImage(), c.progress, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(isBar(at(image, int(left) + 4)));
        EXPECT_TRUE(isBar(at(image, int(c.barEnd) - 4)));
        if (c.barEnd < trackEnd) {
            EXPECT_TRUE(isTrack(at(image, int(c.barEnd) + 4)));
        }
        EXPECT_EQ(at(image, int(left) - 3).alpha(), 0);
        EXPECT_EQ(at(image, int(trackEnd) + 3).alpha(), 0);
    }
}

TEST(ProgressIcon, TheTrackSitsSeventeenHundredthsOfTheWidthAboveTheBottomOverTheIcon)
{
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(QColor(255, 255, 255));
    const QImage image = renderProgressIcon(icon, 0.5, size);
    const int column = 150;
    // 0.17 W from the bottom is row 212.5 from the top; 0.055 W high ends at row 198.4.
    EXPECT_EQ(at(image, column, 214), QColor(255, 255, 255)) << "icon below the track";
    EXPECT_EQ(at(image, column, 196), QColor(255, 255, 255)) << "icon above the track";
    // Black at 18 % over white.
    const QColor track = at(image, column, 210);
    EXPECT_NEAR(track.red(), qRound(255 * 0.82), 1);
    EXPECT_EQ(track.alpha(), 255);
    EXPECT_TRUE(isBar(at(image, 100, 200)));
    EXPECT_TRUE(isBar(at(image, 100, 211)));
    EXPECT_EQ(at(image, 10, 10), QColor(255, 255, 255)) << "the icon fills the image";
}

} // namespace
} // namespace quillmoss::test
