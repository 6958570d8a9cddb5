/*
 * Checks the smaller parts of the tools page: the command line with its copy button, the system
 * clipboard, the question asked before a manager is turned on, and the measured column widths. The
 * copy tests use a fake clock, so they advance time by hand and then call settle() to let ended
 * waits act before reading the title. The width tests recompute the expected value from the font
 * and count cache entries to tell a fresh measurement from a stored one.
 */
#include "RecordingClipboard.h"
#include "ToolsFixture.h"
#include "ui/foundation/LabelWidthCache.h"
#include "ui/tools/ManualCommandLine.h"
#include "ui/tools/SystemClipboard.h"
#include "ui/tools/ToolColumnWidths.h"
#include "ui/tools/ToolEnableConfirmation.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

using M = ToolManagerID;

// Lets the woken waits of the copy buttons run.
void settle()
{
    // Several passes leave room for events posted while earlier ones are being handled.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class CommandLine : public ::testing::Test
{
protected:
    // The clock and clipboard come before the line that is built from them, so they are destroyed
    // after it.
    test::FakeClock clock;
    test::RecordingClipboard clipboard;
    ManualCommandLine line{clipboard, clock};
};

TEST_F(CommandLine, CopiedForOneAndAHalfSecondsWithTheWholeCommand)
{
    const QString command = QStringLiteral("sudo npm install -g @scope/a-very-long-package-name@12.34.56-beta.7");
    line.setCommand(command);
    EXPECT_EQ(line.buttonTitle(), "Copy");
    line.copy();
    EXPECT_EQ(clipboard.texts, QStringList({command}));
    EXPECT_EQ(line.buttonTitle(), "Copied");
    // Stops one millisecond short of 1500 ms to pin the limit from both sides: still copied here,
    // reset after the next millisecond.
    clock.advance(1499ms);
    settle();
    EXPECT_TRUE(line.copied());
    clock.advance(1ms);
    settle();
    EXPECT_EQ(line.buttonTitle(), "Copy");
}

TEST_F(CommandLine, TheFirstWaitToEndResetsTheTitle)
{
    line.setCommand("x");
    line.copy();
    clock.advance(1000ms);
    settle();
    line.copy();
    EXPECT_EQ(clipboard.texts, QStringList({"x", "x"}));
    // Ends the first click's wait, 1000 + 500 ms after it began. The second click came at 1000 ms,
    // so its own wait runs until 2500 ms and doesn't prolong the title.
    clock.advance(500ms);
    settle();
    EXPECT_FALSE(line.copied());
    // The second click's wait ends later and finds the title already reset.
    clock.advance(1000ms);
    settle();
    EXPECT_FALSE(line.copied());
    EXPECT_EQ(clock.waiting(), 0);
}

TEST_F(CommandLine, AWaitOutlivesTheLine)
{
    // Held by pointer so the line can be destroyed while its wait is pending. When the clock
    // passes 1.5 s the wait must end without touching the destroyed line.
    auto gone = std::make_unique<ManualCommandLine>(clipboard, clock);
    gone->copy();
    gone.reset();
    clock.advance(2s);
    settle();
    EXPECT_EQ(clock.waiting(), 0);
}

TEST(SystemClipboard, PutsPlainText)
{
    SystemClipboard clipboard;
    clipboard.putText("brew upgrade wget");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "brew upgrade wget");
}

class EnableQuestion : public test::ToolsFixture
{
protected:
    ToolEnableConfirmation question{center()};
};

TEST_F(EnableQuestion, ConfirmTurnsTheManagerOnAndCloses)
{
    EXPECT_FALSE(question.presented());
    question.setPendingName("npm");
    EXPECT_TRUE(question.presented());
    EXPECT_EQ(question.title(), "Command-line tools can affect your projects");
    EXPECT_EQ(question.message(), "Updating tools like Node, Postgres or npm can change how your projects build or "
                                  "run. Quillmoss never updates these on its own. You pick each one.");
    EXPECT_EQ(question.confirmTitle(), "Turn on npm");
    question.confirm();
    EXPECT_FALSE(question.presented());
    EXPECT_TRUE(center().enabledIDs().contains(M::npm));
    EXPECT_TRUE(tools.idle());
}

TEST_F(EnableQuestion, CancelOrDismissalLeavesTheManagerOff)
{
    question.setPendingName("uv");
    question.dismiss();
    EXPECT_FALSE(question.presented());
    EXPECT_TRUE(center().enabledIDs().isEmpty());
    // Nothing pending confirms nothing; an unknown name asks nothing.
    question.confirm();
    // The manager's id is "homebrew", so "brew" matches none and no question opens.
    question.setPendingName("brew");
    EXPECT_FALSE(question.presented());
    EXPECT_TRUE(center().enabledIDs().isEmpty());
}

class ColumnWidths : public test::ToolsFixture
{
protected:
    LabelWidthCache &cache() { return ui.foundation.labelWidths(); }
};

TEST_F(ColumnWidths, TagColumnFitsTheWidestTagInCapitals)
{
    const QFontMetricsF metrics(ToolColumnWidths::tagFont());
    // Adds 0.4 of letter spacing for each of the ten letters, rounds up, then adds 12 of padding.
    // The two assertions keep the result strictly between 72 and 140, so the comparison tests the
    // measurement and not a limit.
    const double dependency = std::ceil(metrics.horizontalAdvance("DEPENDENCY") + 10 * 0.4) + 12;
    ASSERT_GT(dependency, 72);
    ASSERT_LT(dependency, 140);
    EXPECT_EQ(ToolColumnWidths::tagColumnWidth(cache(), ui.translator), dependency);
}

TEST_F(ColumnWidths, ActionColumnStaysWithinItsBoundsInEveryLanguage)
{
    const double english = ToolColumnWidths::actionColumnWidth(cache(), ui.translator);
    EXPECT_GE(english, 104);
    EXPECT_LE(english, 180);
    const int measured = cache().count();

    // The test catalogue's German status words are long enough to pass the English width.
    ui.defaults.setString("appLanguage", "de");
    const QFontMetricsF status(ToolColumnWidths::statusFont());
    // The German text has 20 characters at 0.22 spacing each, 4.4 in all, with 10 of padding added
    // after rounding up.
    const double queued = std::ceil(status.horizontalAdvance("in der Warteschlange") + 20 * 0.22) + 10;
    const double german = ToolColumnWidths::actionColumnWidth(cache(), ui.translator);
    EXPECT_EQ(german, std::clamp(queued, 104.0, 180.0));
    EXPECT_GT(german, english);
    // Switching language measures new words: two entries for the action column here, and one more
    // for the tag column below.
    EXPECT_EQ(cache().count(), measured + 2);
    EXPECT_EQ(ToolColumnWidths::tagColumnWidth(cache(), ui.translator), 140);

    // Back in English the widths come from the cache.
    ui.defaults.setString("appLanguage", "en");
    EXPECT_EQ(ToolColumnWidths::actionColumnWidth(cache(), ui.translator), english);
    // Still three above the English count, so going back to English measured nothing again.
    EXPECT_EQ(cache().count(), measured + 3);
}

} // namespace
