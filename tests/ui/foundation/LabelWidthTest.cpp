#include "FoundationHarness.h"
#include "ui/foundation/FontPostScriptName.h"
#include "ui/foundation/LabelWidthCache.h"
#include "ui/foundation/WidestLabelWidth.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmoss;

namespace {

const QStringList toolTags = {"Major", "Service", "Dependency"};

// The tool rows' warning tags: the capsule tags' face, upper-cased, tracked 0.4, padded 12.
double toolTagColumn(test::FoundationHarness &harness, const QStringList &labels)
{
    const QFont font = harness.foundation.typography().font(Typography::SystemMonospaced, 10, QFont::Medium);
    return widestLabelWidth(harness.foundation.labelWidths(), harness.translator, labels, font, true, 0.4, 12, 72, 140);
}

} // namespace

TEST(WidestLabelWidth, TheWidestLabelInCapitalsWithItsKerningPadded)
{
    test::FoundationHarness harness({{"appLanguage", "en"}});
    const QFont font = harness.foundation.typography().font(Typography::SystemMonospaced, 10, QFont::Medium);
    const QFontMetricsF metrics(font);
    // "DEPENDENCY" is the widest: its advance, 0.4 after each of its ten characters, rounded up.
    const double dependency = std::ceil(metrics.horizontalAdvance("DEPENDENCY") + 10 * 0.4);
    ASSERT_GT(dependency + 12, 72);
    ASSERT_LT(dependency + 12, 140);
    EXPECT_EQ(toolTagColumn(harness, toolTags), dependency + 12);

    LabelWidthCache &cache = harness.foundation.labelWidths();
    const struct {
        QStringList labels;
        bool uppercased;
        double kerning, padding, minimum, maximum, width;
    } cases[] = {
        // No labels measure nothing: the minimum, or the padding when that is more.
        {{}, true, 0.4, 12, 72, 140, 72},
        {{}, true, 0.4, 80, 72, 140, 80},
        {{"Dependency"}, false, 0, 0, 0, 500, std::ceil(metrics.horizontalAdvance("Dependency"))},
        {{"Dependency"}, true, 1, 0, 0, 500, std::ceil(metrics.horizontalAdvance("DEPENDENCY") + 10)},
        {{"Major", "Dependency"}, true, 0.4, 12, 0, 60, 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.labels.join(u',').toStdString() + (c.uppercased ? " upper" : ""));
        EXPECT_EQ(widestLabelWidth(cache, harness.translator, c.labels, font, c.uppercased, c.kerning, c.padding,
                                   c.minimum, c.maximum),
                  c.width);
    }
}

TEST(WidestLabelWidth, MeasuredOncePerLanguageFontCaseAndLabels)
{
    test::FoundationHarness harness({{"appLanguage", "en"}});
    LabelWidthCache &cache = harness.foundation.labelWidths();
    const double english = toolTagColumn(harness, toolTags);
    EXPECT_EQ(cache.count(), 1);

    // German capitals of a long translation pass the maximum.
    harness.defaults.setString("appLanguage", "de");
    EXPECT_EQ(toolTagColumn(harness, toolTags), 140);
    EXPECT_EQ(cache.count(), 2);

    // Back in English the width comes from the cache: what it holds is the answer.
    harness.defaults.setString("appLanguage", "en");
    const QFont font = harness.foundation.typography().font(Typography::SystemMonospaced, 10, QFont::Medium);
    const QString key = LabelWidthCache::key(harness.translator.locale(), font, true, toolTags);
    EXPECT_EQ(cache.width(key), english - 12);
    cache.store(key, 100);
    EXPECT_EQ(toolTagColumn(harness, toolTags), 112);
    EXPECT_EQ(cache.count(), 2);
}

TEST(LabelWidthCache, TheKeyNamesLanguageFontSizeCaseAndLabels)
{
    test::FoundationHarness harness;
    const QFont ten = harness.foundation.typography().font(Typography::SystemMonospaced, 10, QFont::Medium);
    const QString face = fontPostScriptName(ten);
    EXPECT_FALSE(face.isEmpty());
    EXPECT_FALSE(face.contains(u' '));
    EXPECT_EQ(LabelWidthCache::key(QLocale("de_DE"), ten, true, toolTags),
              "de_DE|" + face + "10.0|true|Major|Service|Dependency");
    const QFont half = harness.foundation.typography().font(Typography::SystemMonospaced, 12.5);
    EXPECT_EQ(LabelWidthCache::key(QLocale("en_US"), half, false, {"Major"}),
              "en_US|" + fontPostScriptName(half) + "9.375|false|Major");
}
