/*
 * Feeds key events straight to a row's presenter, without a view, and checks what it does with
 * them. A key counts only while the row records; it is then captured, refused, answered with a
 * beep, ignored or taken as a cancel. Results are read from the row's text and note and from the
 * store it shares with the fixture.
 */
#include "ui/window/ShortcutRowPresenter.h"

#include "CountingBeep.h"
#include "support/FakeClock.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/window/ShortcutCenter.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

class ShortcutRow : public ::testing::Test
{
protected:
    bool press(ShortcutRowPresenter &row, int key, Qt::KeyboardModifiers held)
    {
        // The event is handed over directly, not sent through Qt; the result tells whether the row
        // took the key.
        const QKeyEvent event(QEvent::KeyPress, key, held);
        return row.handleKey(event);
    }

    InMemoryUserDefaults defaults;
    FakeClock clock;
    // Declared after the defaults and the clock, as it is built from both.
    ShortcutCenter shortcuts{defaults, clock};
    CountingBeep beep;
};

TEST_F(ShortcutRow, ARefusedCombinationNamesItsHolderUntilOneIsAccepted)
{
    ShortcutRowPresenter row(ShortcutAction::refreshInventory, shortcuts, beep);
    row.setRecording(true);
    // A refused combination still counts as handled, so the key does not travel on.
    EXPECT_TRUE(press(row, Qt::Key_U, Qt::ControlModifier));
    EXPECT_FALSE(row.recording());
    EXPECT_EQ(row.conflictNote(), QStringLiteral("Already used by Check for updates"));
    EXPECT_EQ(row.displayText(), QStringLiteral("Ctrl+R"));
    EXPECT_FALSE(shortcuts.showsToast());

    row.setRecording(true);
    press(row, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(row.conflictNote(), QString());
    EXPECT_EQ(row.displayText(), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(shortcuts.toastMessage(), QStringLiteral("Refresh inventory set to Ctrl+K"));
}

TEST_F(ShortcutRow, RecordingBeepsIgnoresOrCancelsWithoutAChange)
{
    ShortcutRowPresenter row(ShortcutAction::checkUpdates, shortcuts, beep);
    EXPECT_FALSE(press(row, Qt::Key_K, Qt::ControlModifier)) << "not recording: the key goes on";
    row.setRecording(true);
    press(row, Qt::Key_U, Qt::NoModifier);
    press(row, Qt::Key_U, Qt::ShiftModifier);
    // Ctrl+Left is ignored without a sound: three presses, but only two beeps, and recording goes
    // on.
    press(row, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(beep.count, 2);
    EXPECT_TRUE(row.recording());
    press(row, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(row.recording());
    EXPECT_EQ(beep.count, 2);
    EXPECT_EQ(shortcuts.binding(ShortcutAction::checkUpdates), defaultBinding(ShortcutAction::checkUpdates));
    // Nothing may have been saved, not even the unchanged defaults.
    EXPECT_FALSE(defaults.dataValue(QStringLiteral("customShortcuts")));
}

TEST_F(ShortcutRow, OptionAloneIsEnoughToCapture)
{
    ShortcutRowPresenter row(ShortcutAction::checkUpdates, shortcuts, beep);
    row.setRecording(true);
    // Alt makes a shortcut without Ctrl, whereas Shift alone only beeps.
    press(row, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(row.displayText(), QStringLiteral("Alt+U"));
    EXPECT_EQ(beep.count, 0);
}

} // namespace
} // namespace quillmoss::test
