/*
 * Drives the General tab of the Settings view as a user would and checks what reaches the model,
 * the history and the stored settings. The fixture builds the presenters over one model and one
 * history, show() loads the QML with them, and the helpers find controls by name and fire their
 * signals. An action thus runs from the control through to the model or history, and the tests
 * read the result there and back on the control. show() has to come first in a test, since item()
 * searches the view it creates.
 */
#include "FoundationHarness.h"
#include "support/ModelFixture.h"
#include "ui/settings/GeneralSettingsPresenter.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/window/Beep.h"
#include "ui/window/ShortcutCenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

class QuietBeep final : public Beep
{
public:
    void play() override {}
};

// The Settings window on its General tab over a real model and history, drawn offscreen; the
// controls are worked through their own signals, as a click or a key would.
class GeneralBlocksTest : public test::ModelFixture
{
protected:
    void show()
    {
        // Stored before the view is built, so the General controls are there to be found once it
        // loads.
        harness.defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("general"));
        QQmlComponent component(&harness.engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Settings/SettingsView.qml")));
        view = test::FoundationHarness::createItem(
            component, {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(&window)},
                        {QStringLiteral("content"), QVariant::fromValue<QObject *>(&content)},
                        {QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&shortcuts)}});
        // The next line dereferences the view, so QML that failed to load ends show() here.
        ASSERT_TRUE(view);
        harness.render(*view);
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }

    static QQuickItem *find(QQuickItem &root, const QString &name) { return test::findNamedItem(root, name); }
    QQuickItem *item(const char *name) const
    {
        QQuickItem *found = find(*view, QString::fromLatin1(name));
        // EXPECT, not ASSERT: a failed ASSERT returns without a value, which a function that
        // returns a pointer can't do.
        EXPECT_TRUE(found) << name;
        return found;
    }

    static void click(QObject *button)
    {
        ASSERT_TRUE(button);
        // invokeMethod returns false when the object has no such member, so a renamed signal fails
        // the test instead of doing nothing.
        ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    }
    static void toggle(QObject *toggle, bool on)
    {
        ASSERT_TRUE(toggle);
        ASSERT_TRUE(QMetaObject::invokeMethod(toggle, "toggled", Q_ARG(bool, on)));
    }

    // Presses the alert's button at `index`.
    void answer(const char *alert, int index)
    {
        QObject *question = item(alert);
        ASSERT_TRUE(question);
        ASSERT_TRUE(question->property("shown").toBool());
        // The index travels as a QVariant, the type QML gives an untyped function parameter.
        ASSERT_TRUE(QMetaObject::invokeMethod(question, "press", Q_ARG(QVariant, index)));
    }

    void recordUpdates(int count)
    {
        for (int i = 0; i < count; ++i) {
            HistoryEntry entry;
            entry.id = QUuid::createUuid();
            // Entry i is dated i days back: recordUpdates(3) adds com.example.0 for now,
            // com.example.1 for a day ago and com.example.2 for two days ago.
            entry.date = Timestamp::fromDateTime(clock.now().addDays(-i));
            entry.itemID = QStringLiteral("com.example.%1").arg(i);
            entry.outcome = {HistoryEntry::Outcome::Updated{}};
            history->record(entry);
        }
    }

    test::FoundationHarness harness;
    std::unique_ptr<QuillmossModel> model = makeModel();
    ShortcutCenter shortcuts{harness.defaults, clock};
    QuietBeep beep;
    // The presenters refer to one another: general takes the address of this window's state, and
    // content the address of general. Keep them declared in this order.
    SettingsWindowPresenter window{{.model = *model, .defaults = harness.defaults, .clock = clock}};
    GeneralSettingsPresenter general{{.model = *model, .history = *history, .state = &window.state()}};
    SettingsContentPresenter content{{.model = *model,
                                      .shortcuts = shortcuts,
                                      .beep = beep,
                                      .appVersion = QStringLiteral("1.5.2"),
                                      .generalSettings = &general}};
    // Declared last and so destroyed first, while the engine and the presenters its QML uses still
    // exist.
    std::unique_ptr<QQuickItem> view;
};

} // namespace

TEST_F(GeneralBlocksTest, ClearHistoryAsksFirstAndCancelKeepsEveryEntry)
{
    show();
    EXPECT_FALSE(item("clearHistory")->isEnabled());
    recordUpdates(3);
    ASSERT_TRUE(item("clearHistory")->isEnabled());

    click(item("clearHistory"));
    // Button 0 cancels: the three entries stay and the question closes.
    answer("clearHistoryQuestion", 0);
    EXPECT_EQ(history->entries().size(), 3);
    EXPECT_FALSE(window.state().confirmingClearHistory());
    EXPECT_FALSE(item("clearHistoryQuestion")->property("shown").toBool());

    click(item("clearHistory"));
    // Button 1 confirms: the history empties, and the button that asked is disabled again as there
    // is nothing left to clear.
    answer("clearHistoryQuestion", 1);
    EXPECT_TRUE(history->entries().isEmpty());
    EXPECT_FALSE(item("clearHistoryQuestion")->property("shown").toBool());
    EXPECT_FALSE(item("clearHistory")->isEnabled());
}

TEST_F(GeneralBlocksTest, TheSwitchesWriteTheModelsSettings)
{
    show();
    QSignalSpy assigned(model.get(), &QuillmossModel::settingAssigned);
    // Asked to turn on twice in a row, the login item is registered once.
    toggle(item("launchAtLogin"), true);
    toggle(item("launchAtLogin"), true);
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_TRUE(item("launchAtLogin")->property("isOn").toBool());
    EXPECT_EQ(loginItem.registerCalls, 1);

    toggle(item("showInDock"), false);
    EXPECT_FALSE(model->showInDock());
    // The model saves to the fixture's own store, not to harness.defaults, which serves the window
    // and the shortcuts.
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showInDock")), false);
    // The spy has listened since before the first toggle and may hold calls for other settings, so
    // one call naming showInDock is enough.
    EXPECT_TRUE(std::any_of(assigned.begin(), assigned.end(),
                            [](const QList<QVariant> &call) { return call.first().toString() == u"showInDock"; }));
}
