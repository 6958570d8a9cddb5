/*
 * Checks the presenter behind the content of the Settings window: its shortcuts, footer,
 * appearance choice, the program's own updates and its web links. The fixture owns the services
 * and hands them to each presenter it makes, varying only the website root. Tests act on the
 * presenter and then read the result where it should have landed: in the defaults, the model, the
 * scripted updater or the list of links asked for.
 */
#include "ui/settings/SettingsContentPresenter.h"
#include "FoundationHarness.h"
#include "support/FakeDesktop.h"
#include "support/ModelFixture.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/window/Beep.h"
#include "ui/window/ShortcutBinding.h"
#include "ui/window/ShortcutCenter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Fills the presenter's beep service without making a sound during a test run.
class QuietBeep final : public Beep
{
public:
    void play() override {}
};

// The program's updater as Settings reaches it, with the framework's answers set by the test.
class ScriptedSelfUpdate final : public SelfUpdateControls
{
public:
    // The updater's answers come straight from the public fields below, so a test can change one
    // between two calls on a living presenter.
    bool canCheck() const override { return checkable; }
    bool automaticallyChecks() const override { return automatic; }
    void setAutomaticallyChecks(bool on) override { automatic = on; }
    std::optional<QDateTime> lastCheckDate() const override { return last; }
    // Counts the calls, which tells a check that got through from one the presenter held back.
    void checkNow() override { ++checks; }

    bool checkable = true;
    bool automatic = false;
    // Empty until a test sets it, which stands for a program that has not checked for updates yet.
    std::optional<QDateTime> last;
    int checks = 0;
};

class SettingsContentTest : public test::ModelFixture
{
protected:
    // The default root is empty, and with it the presenter opens no web page. The presenter is
    // given the fixture's own objects, so it must not outlive the test.
    std::unique_ptr<SettingsContentPresenter> makePresenter(const QString &root = {})
    {
        return std::make_unique<SettingsContentPresenter>(
            SettingsContentPresenter::Services{.model = *model,
                                               .shortcuts = shortcuts,
                                               .beep = beep,
                                               .selfUpdate = &updater,
                                               .urls = &urlOpener,
                                               .websiteRoot = root,
                                               .appVersion = QStringLiteral("1.5.2")});
    }

    // Declared first, so it is built before the model and the shortcut center and destroyed after
    // them.
    test::FoundationHarness harness;
    std::unique_ptr<QuillmossModel> model = makeModel();
    // Works on the fixture's defaults, the same ones in which the tests look for the saved
    // shortcuts.
    ShortcutCenter shortcuts{defaults, clock};
    QuietBeep beep;
    ScriptedSelfUpdate updater;
};

} // namespace

TEST_F(SettingsContentTest, RestoringShortcutsSavesEveryDefaultAndSaysSo)
{
    const auto presenter = makePresenter();
    // The first and last rows are read next, so the number of rows is settled here.
    ASSERT_EQ(presenter->shortcutRows().size(), 16);
    EXPECT_EQ(presenter->shortcutRows().first()->property("title").toString(), QStringLiteral("Toggle appearance"));
    EXPECT_EQ(presenter->shortcutRows().last()->property("title").toString(), QStringLiteral("Clear selection"));

    // With nothing custom yet, and again after one binding moved.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        presenter->restoreDefaultShortcuts();
        // If nothing was saved, the empty bytes parse to an empty object, and the size check below
        // reports it.
        const QJsonObject saved =
            QJsonDocument::fromJson(defaults.dataValue(QStringLiteral("customShortcuts")).value_or(QByteArray()))
                .object();
        // All 16 bindings are written out, even in the first round, where none differs from its
        // default.
        ASSERT_EQ(saved.size(), 16);
        // Each binding is stored under the raw value of its action, so the check goes by name and
        // not by position.
        for (const ShortcutAction action : allCases<ShortcutAction>())
            EXPECT_EQ(saved.value(rawValue(action)).toObject(), defaultBinding(action).toJson())
                << rawValue(action).toStdString();
        EXPECT_EQ(shortcuts.toastMessage(), QStringLiteral("Shortcuts restored"));
        EXPECT_EQ(shortcuts.bindings(), ShortcutCenter::defaultBindings());
        // Moves one binding at the end of the round, so the second round starts with something
        // custom to undo.
        shortcuts.setBinding(ShortcutBinding{QStringLiteral("j"), 1}, ShortcutAction::showApps);
    }
}

TEST_F(SettingsContentTest, TheFooterCountsTheScannedAppsAndTheAppearanceGoesThroughTheModel)
{
    // Made before the model has any records, so the footer has to follow the model: it goes from 0
    // to 2 apps on the same presenter.
    const auto presenter = makePresenter();
    EXPECT_EQ(presenter->versionLine(), QStringLiteral("Quillmoss 1.5.2 · 0 apps"));
    listRecords(*model, {makeRecord(QStringLiteral("a")), makeRecord(QStringLiteral("b"))});
    EXPECT_EQ(presenter->versionLine(), QStringLiteral("Quillmoss 1.5.2 · 2 apps"));

    // The choice is passed as a raw text. It must reach the model as a value of the enum and the
    // defaults as the same text.
    presenter->chooseAppearance(QStringLiteral("Dark"));
    EXPECT_EQ(model->appearance(), Appearance::dark);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appearance")), QStringLiteral("Dark"));
    presenter->chooseAppearance(QStringLiteral("System"));
    EXPECT_EQ(presenter->appearance(), QStringLiteral("System"));
}

TEST_F(SettingsContentTest, TheProgramsOwnUpdatesShowTheFrameworksFlagAndLastCheck)
{
    const auto presenter = makePresenter();
    EXPECT_EQ(presenter->lastCheckedText(), QStringLiteral("Not checked yet"));
    // An earlier day shows only its time of day.
    updater.last = QDateTime(QDate(2025, 12, 30), QTime(15, 4)).toUTC();
    // The date was built in local time and handed over in UTC, so the presenter has to turn it
    // back: 15:04 reads as 3:04 PM in whatever zone the test runs.
    EXPECT_EQ(presenter->lastCheckedText(), QStringLiteral("Last checked 3:04 PM"));

    // The presenter passes the flag on to the updater, and reading it back gives the updater's
    // state.
    presenter->setAutomaticallyChecks(true);
    EXPECT_TRUE(updater.automatic);
    EXPECT_TRUE(presenter->automaticallyChecks());
    presenter->checkNow();
    // The first check went through. From here the updater cannot check, so the second call is
    // dropped and the count stays at 1.
    updater.checkable = false;
    presenter->checkNow();
    EXPECT_FALSE(presenter->canCheck());
    EXPECT_EQ(updater.checks, 1);
}

TEST_F(SettingsContentTest, AboutLinksOpenOnlyPagesOfAnHttpsSite)
{
    const struct {
        const char *root;
        const char *url;
    } cases[] = {
        {"https://quillmoss.example", "https://quillmoss.example/privacy.html"},
        {"https://quillmoss.example/", "https://quillmoss.example/privacy.html"},
        {"https://quillmoss.example/app", "https://quillmoss.example/app/privacy.html"},
        {"", nullptr},
        {"http://quillmoss.example", nullptr},
        {"file:///etc", nullptr},
        {"https://", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.root);
        const std::optional<QUrl> url =
            SettingsContentPresenter::websitePage(QString::fromUtf8(c.root), QStringLiteral("privacy.html"));
        EXPECT_EQ(url.has_value(), c.url != nullptr);
        // The check above does not stop the test, so both sides are tested before the address is
        // read.
        if (url && c.url) {
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.url));
        }
    }

    // This presenter has no root and opens nothing, so the list below holds only the two pages
    // asked of the second one, in the order of the calls.
    makePresenter()->openWebPage(QStringLiteral("licenses.html"));
    const auto presenter = makePresenter(QStringLiteral("https://quillmoss.example"));
    presenter->openWebPage(QStringLiteral("licenses.html"));
    presenter->openWebPage(QStringLiteral("support.html"));
    // Lets queued openings reach the opener before its list is read.
    drainEvents();
    EXPECT_EQ(urlOpener.asked,
              QStringList({"https://quillmoss.example/licenses.html", "https://quillmoss.example/support.html"}));
}
