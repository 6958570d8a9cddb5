/*
 * Runs QML views in a real, active window and works them with synthetic keys and clicks. Each test
 * passes a scene and its initial properties to the fixture, then finds items by object name and
 * compares what they show with the presenter, store or model behind them. The scenes cover the
 * shortcut recorder, a plain key binding, the toast pill and the main window's questions. Fades
 * run in real time, while the toast's hiding waits for the fake clock.
 */
#include "CountingBeep.h"
#include "FoundationHarness.h"
#include "WindowFixture.h"
#include "ui/window/ShortcutRowPresenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

// Views under keys and clicks in a window of their own, as the user meets them.
class KeyboardQml : public WindowFixture
{
protected:
    // `qml` imports the window's module; its root takes the initial `properties`.
    QQuickItem *show(const QByteArray &qml, const QVariantMap &properties)
    {
        QQmlComponent component(&harness.engine);
        // The two import lines come first, so line numbers in QML messages are two higher than in
        // the scene text.
        component.setData("import Quillmoss.Window\nimport QtQuick\n" + qml, QUrl());
        item = FoundationHarness::createItem(component, properties);
        // Null tells the caller that the scene did not load; the tests assert on it before they
        // touch the window.
        if (!item)
            return nullptr;
        // Sets only the visual parent; the unique pointer still owns the item.
        item->setParentItem(window.contentItem());
        // The window takes the size of the scene's root, so what lies inside the root can be
        // reached by a click.
        window.resize(int(item->width()), int(item->height()));
        window.show();
        window.requestActivate();
        // Keys and application shortcuts need an active window, so nothing may be pressed before
        // this wait ends.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return item.get();
    }

    QQuickItem *child(const char *name) const
    {
        // Searches the whole object tree below the root, so an object name should occur once in a
        // scene.
        auto *found = item->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    void click(const char *name)
    {
        QQuickItem *target = child(name);
        // Scene coordinates are the window's own, which is what the click expects; the centre is
        // rounded to a whole pixel.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    QString text(const char *name) const { return child(name)->property("text").toString(); }

    FoundationHarness harness;
    QQuickWindow window;
    // Declared after the harness and the window, so it is destroyed before the engine and the
    // window it is shown in.
    std::unique_ptr<QQuickItem> item;
    CountingBeep beep;
};

// A row of the shortcut settings beside a field that can take focus, under the menu command
// that opens the settings.
const QByteArray rowScene = R"(
Item {
    id: scene
    required property QtObject row
    property int settingsOpened: 0
    width: 480; height: 120
    ShortcutRow { width: 460; row: scene.row }
    TextInput { objectName: "elsewhere"; y: 60; width: 200; height: 30 }
    Shortcut { sequence: "Ctrl+,"; context: Qt.ApplicationShortcut; onActivated: ++scene.settingsOpened }
}
)";

TEST_F(KeyboardQml, RecorderRefusesATakenCombinationAndCommitsAFreeOne)
{
    ShortcutRowPresenter row(ShortcutAction::refreshInventory, shortcuts, beep);
    ASSERT_TRUE(show(rowScene, {{QStringLiteral("row"), QVariant::fromValue<QObject *>(&row)}}));
    EXPECT_EQ(text("recorderLabel"), QStringLiteral("Ctrl+R"));

    click("shortcutCapture");
    EXPECT_TRUE(row.recording());
    EXPECT_EQ(text("recorderLabel"), QStringLiteral("Press keys…"));
    // A bare U and Shift+U lack a modifier that makes a shortcut. Each one beeps, and recording
    // goes on.
    QTest::keyClick(&window, Qt::Key_U);
    QTest::keyClick(&window, Qt::Key_U, Qt::ShiftModifier);
    EXPECT_EQ(beep.count, 2);
    EXPECT_TRUE(row.recording());

    // Ctrl+U belongs to another action. The refusal ends the recording, leaves the old Ctrl+R in
    // the label and shows no toast.
    QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(row.recording());
    EXPECT_EQ(text("conflictNote"), QStringLiteral("Already used by Check for updates"));
    EXPECT_EQ(text("recorderLabel"), QStringLiteral("Ctrl+R"));
    EXPECT_FALSE(shortcuts.showsToast());

    // The refusal ended the recording, so the field has to be clicked again before it takes
    // another key.
    click("shortcutCapture");
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(text("conflictNote"), QString());
    EXPECT_EQ(text("recorderLabel"), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(shortcuts.toastMessage(), QStringLiteral("Refresh inventory set to Ctrl+K"));
    // QML reports a broken binding as a warning and carries on, so an empty list is part of the
    // result.
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(KeyboardQml, WhileRecordingNoShortcutFiresAndLosingFocusEndsIt)
{
    ShortcutRowPresenter row(ShortcutAction::refreshInventory, shortcuts, beep);
    ASSERT_TRUE(show(rowScene, {{QStringLiteral("row"), QVariant::fromValue<QObject *>(&row)}}));
    // Shows first that the menu command does fire; without this, an unchanged count during
    // recording would prove nothing.
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_EQ(item->property("settingsOpened").toInt(), 1) << "the menu command works when nothing records";

    click("shortcutCapture");
    // The recorder must get this key ahead of the application-wide shortcut. The count stays at 1,
    // and the note names the holder of Ctrl+, instead.
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(item->property("settingsOpened").toInt(), 1);
    EXPECT_EQ(text("conflictNote"), QStringLiteral("Already used by Open Settings")) << "the field took it";

    click("shortcutCapture");
    // Escape cancels even with Ctrl held, so Ctrl+Escape cannot be recorded.
    QTest::keyClick(&window, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(row.recording());
    click("shortcutCapture");
    // Moving the focus ends the recording. Ctrl+J would be free to take, so the unchanged default
    // below shows that the field no longer listens.
    child("elsewhere")->forceActiveFocus();
    EXPECT_FALSE(row.recording());
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(shortcuts.binding(ShortcutAction::refreshInventory), defaultBinding(ShortcutAction::refreshInventory));
    EXPECT_FALSE(shortcuts.showsToast());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(KeyboardQml, AKeyNameBindingTriggersItsCommand)
{
    // A QML Shortcut reads its sequence string as portable text, so the binding goes through that
    // form and must come back as Ctrl+Return.
    const QString sequence = keySequenceFor({QStringLiteral("return"), ShortcutModifiers{ShortcutModifiers::command}})
                                 .toString(QKeySequence::PortableText);
    ASSERT_TRUE(show(R"(
Item {
    id: scene
    required property string sequence
    property int fired: 0
    width: 100; height: 100
    Shortcut { sequence: scene.sequence; context: Qt.ApplicationShortcut; onActivated: ++scene.fired }
}
)",
                     {{QStringLiteral("sequence"), sequence}}));
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(item->property("fired").toInt(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// A newer toast changes the pill's text in place; the pill leaves when the store hides it and
// keeps its last text while it fades.
TEST_F(KeyboardQml, ToastPillFollowsTheStore)
{
    ASSERT_TRUE(show("ShortcutToastHost { required property QtObject store; shortcuts: store }",
                     {{QStringLiteral("store"), QVariant::fromValue<QObject *>(&shortcuts)}}));
    QQuickItem *pill = child("toastPill");
    EXPECT_FALSE(pill->isVisible());
    shortcuts.showToast(QStringLiteral("Selection cleared"));
    // The fade takes real time, so this polls for up to two seconds; the fake clock has not moved.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pill->opacity() == 1; }, 2000));
    shortcuts.showToast(QStringLiteral("Apps restored"));
    EXPECT_EQ(item->property("message").toString(), QStringLiteral("Apps restored"));
    // Read at once, without a wait: the second toast must not start the fade again.
    EXPECT_EQ(pill->opacity(), 1);

    // Both toasts were shown at the same fake time, so one full duration is enough to hide the
    // second. The events must be drained before the store's state is read.
    clock.advance(ShortcutCenter::toastDuration);
    drainEvents();
    EXPECT_FALSE(shortcuts.showsToast());
    EXPECT_EQ(item->property("message").toString(), QStringLiteral("Apps restored"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pill->isVisible(); }, 2000));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The main window with its questions, over a real queue.
const QByteArray sheetScene = R"(
MainWindow { width: 1180; height: 744; buildsPages: false }
)";

TEST_F(KeyboardQml, ReturnAndEscapeAnswerTheQuitQuestion)
{
    const AppRecord notes = makeRecord(QStringLiteral("com.example.notes"), QStringLiteral("2.0"),
                                       UpdateSource::sparkle, QStringLiteral("Notes"));
    model->setRecords({notes});
    // The list and the lookup by ID are set separately, so the record goes into both.
    model->setRecordsByID({{notes.id(), notes}});
    // The answer's job stays queued: the run it would start is the queue's tests' business.
    model->setInstallsPaused(true);
    ASSERT_TRUE(show(sheetScene, {{QStringLiteral("context"), QVariant::fromValue<QObject *>(&context())}}));

    model->setQuitQuestion({notes});
    EXPECT_TRUE(child("quitQuestion")->isVisible());
    EXPECT_EQ(child("quitQuestion")->property("title").toString(), QStringLiteral("Notes is open."));
    // Turns the toggle on before cancelling, so the empty choices below show that Escape drops it.
    click("questionToggle");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(model->quitQuestion().isEmpty());
    EXPECT_FALSE(child("quitQuestion")->isVisible());
    EXPECT_TRUE(model->quitChoices().isEmpty()) << "Cancel remembers nothing";
    EXPECT_TRUE(model->jobs().isEmpty());

    // Asks again without touching the toggle. Return queues the job, and the choices stay empty
    // only if the earlier click was forgotten with the first question.
    model->setQuitQuestion({notes});
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(model->quitQuestion().isEmpty());
    // Stops the test here if nothing was queued, as the next line reads the first job.
    ASSERT_EQ(model->jobs().size(), 1);
    EXPECT_EQ(model->jobs().first().id, notes.id());
    EXPECT_TRUE(model->quitChoices().isEmpty()) << "the toggle was off again";
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(KeyboardQml, ReturnAndEscapeAnswerTheTakeOverQuestion)
{
    AppRecord maker = makeRecord(QStringLiteral("com.example.maker"), QStringLiteral("2.0"), UpdateSource::homebrew,
                                 QStringLiteral("Maker"));
    maker.update->homebrewToken = QStringLiteral("maker");
    maker.update->takesOverCopy = true;
    model->setRecords({maker});
    model->setRecordsByID({{maker.id(), maker}});
    // Return accepts the update here too, so installs are paused to keep a run from starting.
    model->setInstallsPaused(true);
    ASSERT_TRUE(show(sheetScene, {{QStringLiteral("context"), QVariant::fromValue<QObject *>(&context())}}));

    model->setTakeOverQuestion(maker);
    EXPECT_TRUE(child("takeOverQuestion")->isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(model->takeOverQuestion());
    // Escape must leave no consent behind, or the ID found after Return below would prove nothing.
    EXPECT_TRUE(model->takeOverIDs().isEmpty());

    model->setTakeOverQuestion(maker);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(model->takeOverQuestion());
    EXPECT_TRUE(model->takeOverIDs().contains(maker.id()));
}

} // namespace
} // namespace quillmoss::test
