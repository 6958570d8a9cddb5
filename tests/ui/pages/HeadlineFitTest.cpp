#include "FoundationHarness.h"
#include "ui/foundation/Typography.h"

#include <QFontMetricsF>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quillmoss;

namespace {

// The hero's headline at a width: at what size and on how many lines its lead and its scribbled
// word are laid out.
class HeadlineFit : public testing::Test
{
protected:
    struct Laid {
        int size = 0;
        int lines = 0;
        bool truncated = false;
    };

    static QFont headlineAt(int pixelSize)
    {
        QFont font = Typography::font(Typography::ArchivoMedium, 52, QFont::Normal, -1.6, 96);
        font.setPixelSize(pixelSize);
        return font;
    }

    static double widthAt(int pixelSize, const QString &text)
    {
        return QFontMetricsF(headlineAt(pixelSize)).horizontalAdvance(text);
    }

    Laid lay(const QString &lead, const QString &scribbled, double width, const char *part = "headlineLead")
    {
        headline = harness.create("import Quillmoss.Pages\nHeroHeadline {}");
        EXPECT_TRUE(headline) << test::describe(harness.warnings).toStdString();
        if (!headline)
            return {};
        auto &item = static_cast<QQuickItem &>(*headline);
        item.setProperty("lead", lead);
        item.setProperty("scribbled", scribbled);
        item.setProperty("availableWidth", width);
        QQuickItem *text = test::findNamedItem(item, QString::fromLatin1(part));
        EXPECT_TRUE(text);
        if (!text)
            return {};
        if (text->inherits("QQuickText")) {
            return {text->property("font").value<QFont>().pixelSize(), text->property("lineCount").toInt(),
                    text->property("truncated").toBool()};
        }
        // The scribbled word: its font, on one line.
        return {text->property("font").value<QFont>().pixelSize(), 1, false};
    }

    test::FoundationHarness harness;
    std::unique_ptr<QObject> headline;
};

// A lead wraps to two lines at its full size; only when two lines are not enough does it shrink,
// down to 85 % (a whole 45 pixels of 52), and past that it is cut short at 85 %.
TEST_F(HeadlineFit, TheLeadWrapsThenShrinksThenIsCutShort)
{
    const QString word = QStringLiteral("Everything");
    const QString pair = QStringLiteral("Update Update");
    const QString three = QStringLiteral("Update Update Update");
    const struct {
        const char *what;
        QString lead;
        double width;
        int smallest;
        int largest;
        int lines;
        bool truncated;
    } cases[] = {
        {"fits on one line", pair, widthAt(52, pair) + 1, 52, 52, 1, false},
        {"fits on two lines at full size", pair, widthAt(52, "Update") + 1, 52, 52, 2, false},
        {"one word that fits at 0.9 shrinks on its line", word, widthAt(47, word) + 1, 47, 51, 1, false},
        {"three words that need three lines at full size fit two at 0.9", three, widthAt(47, "Update Update") + 1, 46,
         51, 2, false},
        {"a word that does not fit at 0.85 breaks at 0.85", word, widthAt(45, word) * 0.8, 45, 45, 2, false},
        {"five words that need three lines at 0.85 are cut short", three + " " + pair, widthAt(45, "Update Update") + 1,
         45, 45, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Laid laid = lay(c.lead, QStringLiteral("one place."), c.width);
        EXPECT_GE(laid.size, c.smallest);
        EXPECT_LE(laid.size, c.largest);
        EXPECT_EQ(laid.lines, c.lines);
        EXPECT_EQ(laid.truncated, c.truncated);
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

// The scribbled word stays on one line and shrinks down to 85 % to fit it.
TEST_F(HeadlineFit, TheScribbledWordShrinksOnItsLine)
{
    const QString scribbled = QStringLiteral("one place.");
    EXPECT_EQ(lay("Every app,", scribbled, widthAt(52, scribbled) + 1, "headlineScribbled").size, 52);
    const int shrunk = lay("Every app,", scribbled, widthAt(48, scribbled) + 1, "headlineScribbled").size;
    EXPECT_GE(shrunk, 48);
    EXPECT_LT(shrunk, 52);
    EXPECT_EQ(lay("Every app,", scribbled, widthAt(40, scribbled), "headlineScribbled").size, 45);
}

} // namespace
