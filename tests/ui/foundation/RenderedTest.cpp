/*
 * Checks Rule by the pixels it renders and SmallCapsLabel by its text metrics. The colour helpers
 * work out what a translucent colour gives on its background and compare with a small margin,
 * while the label tests measure reference labels first and derive the widths to try from them, so
 * they do not rest on the exact metrics of a font.
 */
#include "FoundationHarness.h"
#include "ui/foundation/PaletteColors.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Looks through all QObject descendants and yields null when none matches, so callers assert
// before use where a clear failure matters.
QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

// `over` with `color` drawn on it at its opacity, as the software renderer blends.
QColor blended(const QColor &color, const QColor &over)
{
    // Only the alpha of the upper colour counts and the result is opaque. The light hairline's red
    // 27 at 0.08 on white gives 27 * 0.08 + 255 * 0.92, about 237.
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + over.redF() * (1 - a)),
                            float(color.greenF() * a + over.greenF() * (1 - a)),
                            float(color.blueF() * a + over.blueF() * (1 - a)));
}

// One step per channel allows for rounding in the blend; alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
           && std::abs(a.blue() - b.blue()) <= 1;
}

} // namespace

TEST(Rule, AWeightOneRuleIsAHairlineAsWideAsItsContainer)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        Rectangle {
            width: 300; height: 9; color: "white"
            Rule { objectName: "rule"; y: 4; weight: 1 }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *rule = child(*root, "rule");
    ASSERT_TRUE(rule);
    // The rule is given no width, so 300 shows that it takes its container's.
    EXPECT_EQ(rule->width(), 300);
    EXPECT_EQ(rule->height(), 1);

    const QImage image = harness.render(*qobject_cast<QQuickItem *>(root.get()));
    const QColor hairline = blended(paletteColor(PaletteName::hairline, false, {}).toQColor(), Qt::white);
    // First, middle and last column of the 300 pixels. The rows just above and below must be pure
    // white, which shows that the line fills exactly one row and is not smeared over two.
    for (const int x : {0, 150, 299}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(image.pixelColor(x, 4), hairline)) << image.pixelColor(x, 4).name().toStdString();
        EXPECT_EQ(image.pixelColor(x, 3), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::white));
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SmallCapsLabel, ShowsTheCaptionInCapitalsOnOneLine)
{
    test::FoundationHarness harness;
    const auto label = harness.create(R"(SmallCapsLabel { caption: "Version" })");
    ASSERT_TRUE(label) << test::describe(harness.warnings).toStdString();
    EXPECT_EQ(label->property("text"), QStringLiteral("VERSION"));
    EXPECT_EQ(label->property("lineCount"), 1);
    EXPECT_FALSE(label->property("truncated").toBool());
    const QFont font = label->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 11);
    // QFont keeps letter spacing in steps of 1/64, so 0.88 cannot be read back exactly.
    EXPECT_NEAR(font.letterSpacing(), 0.88, 1.0 / 64);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(SmallCapsLabel, ALongCaptionShrinksToSeventyPercentThenIsCutShortOnItsLine)
{
    test::FoundationHarness harness;
    // One caption for all four items keeps their widths comparable.
    const QByteArray caption = "Installed version of every app";
    const auto root = harness.create(R"(
        Item {
            width: 400; height: 60
            SmallCapsLabel { objectName: "natural"; caption: ")"
                                     + caption + R"(" }
            SmallCapsLabel { objectName: "fitting"; y: 20; caption: ")"
                                     + caption + R"(" }
            SmallCapsLabel { objectName: "cut"; y: 40; caption: ")"
                                     + caption + R"(" }
            Text {
                objectName: "smallest"
                text: ")" + caption.toUpper()
                                     + R"("
                font.family: Typography.smallCaps.family
                font.pixelSize: Typography.smallCapsMinimumPixelSize
                font.letterSpacing: 0.88
            }
        })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    QQuickItem *natural = child(*root, "natural");
    QQuickItem *fitting = child(*root, "fitting");
    QQuickItem *cut = child(*root, "cut");
    QQuickItem *smallest = child(*root, "smallest");
    // No width is set on this label, so its implicit width is that of the caption at full size;
    // the plain Text gives the width at the smallest size.
    const double full = natural->implicitWidth();
    const double least = smallest->implicitWidth();
    // Makes sure that 85 % of the full width is more than the smallest size needs, or the fitting
    // case below could not succeed.
    ASSERT_LT(least, 0.8 * full);

    // Room for 85 %: the caption shrinks to fit, whole.
    fitting->setWidth(0.85 * full);
    EXPECT_FALSE(fitting->property("truncated").toBool());
    EXPECT_LE(fitting->property("contentWidth").toDouble(), 0.85 * full);
    // The lower bound, with a pixel to spare, shows that the text did not shrink past the smallest
    // size.
    EXPECT_GE(fitting->property("contentWidth").toDouble(), least - 1);

    // Room for half: it stops at 8 px (above 7.7) and is cut short on its one line.
    cut->setWidth(0.5 * full);
    EXPECT_TRUE(cut->property("truncated").toBool());
    EXPECT_EQ(cut->property("lineCount"), 1);
    // Equal line heights show that the cut label stopped at the same pixel size as the reference
    // text and did not go on shrinking to fit.
    EXPECT_DOUBLE_EQ(cut->property("contentHeight").toDouble(), smallest->property("contentHeight").toDouble());
    EXPECT_LE(cut->property("contentWidth").toDouble(), 0.5 * full);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
