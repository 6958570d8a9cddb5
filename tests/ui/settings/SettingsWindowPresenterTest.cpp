/*
 * Tests the logic behind the Settings window without drawing it: which blocks are shown, how a
 * search runs, how blocks collapse and are revealed, and how permissions are read. Each test
 * builds a presenter over the fixture's model, defaults and clock, then acts through the
 * presenter, its state, the model or the stored defaults. Time passes only when a test advances
 * the clock, and queued work is then drained before results are checked. That makes the delays
 * exact, so a test can look one millisecond before and after a deadline.
 */
#include "ui/settings/SettingsWindowPresenter.h"
#include "FoundationHarness.h"
#include "support/ModelFixture.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/settings/SettingsState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

// The program's own updater as a feed-configured build has it; the framework behind it is not
// part of these tests.
class StaticSelfUpdate final : public SelfUpdateControls
{
public:
    bool canCheck() const override { return true; }
    bool automaticallyChecks() const override { return true; }
    void setAutomaticallyChecks(bool) override {}
    std::optional<QDateTime> lastCheckDate() const override { return std::nullopt; }
    void checkNow() override {}
};

// Supplies the presenter's surroundings. The presenter gets plain pointers and a callback into
// this fixture, so it must not outlive it; the tests keep it in a local variable, which is
// destroyed first.
class SettingsWindowTest : public test::ModelFixture
{
protected:
    // Without `selfUpdate` the presenter gets a null updater, as in a build that cannot update
    // itself. Reduce Motion is passed as a callback that reads the member on each call, so a test
    // may change it after the presenter exists.
    std::unique_ptr<SettingsWindowPresenter> makePresenter(bool selfUpdate = false)
    {
        return std::make_unique<SettingsWindowPresenter>(
            SettingsWindowPresenter::Services{.model = *model,
                                              .defaults = defaults,
                                              .clock = clock,
                                              .notifier = &notifier,
                                              .activation = &activation,
                                              .selfUpdate = selfUpdate ? &updater : nullptr,
                                              .reduceMotion = [this] { return reduceMotion; }});
    }

    // Keeps the order of display, so comparing the result with a list also checks the order of the
    // blocks.
    static QStringList shownIDs(const SettingsWindowPresenter &presenter)
    {
        QStringList ids;
        for (const SettingsSection &section : presenter.shownSections())
            ids.append(section.id);
        return ids;
    }

    // Types `text` and lets the debounce pass.
    void search(SettingsWindowPresenter &presenter, const QString &text)
    {
        presenter.state().setSearchText(text);
        // Advancing by exactly the debounce is enough for the pending query to land. An empty text
        // does not need the wait, but going through the same steps does no harm.
        clock.advance(SettingsWindowPresenter::debounce);
        drainEvents();
    }

    void wait(std::chrono::milliseconds step)
    {
        clock.advance(step);
        drainEvents();
    }

    // An empty optional means that nothing usable is stored for the block, which differs from a
    // stored false. Tests rely on this to tell a block that was expanded on purpose from one never
    // touched.
    std::optional<bool> storedCollapsed(const QString &id) const
    {
        return defaults.boolValue(QStringLiteral("settingsSectionCollapsed.") + id);
    }

    test::FoundationHarness harness;
    std::unique_ptr<QuillmossModel> model = makeModel();
    StaticSelfUpdate updater;
    bool reduceMotion = false;
};

} // namespace

TEST_F(SettingsWindowTest, SearchesShowTheMatchingBlocksOfEveryTabOrTheNoMatchText)
{
    // Plume is in the app list but neither manual nor ignored, so the `plume` row below must find
    // nothing: being installed does not make an app's name searchable here.
    listRecords(*model, {makeRecord(QStringLiteral("com.example.plume"), std::nullopt, UpdateSource::sparkle,
                                    QStringLiteral("Plume"))});
    // An empty `noMatch` means that no message is expected. In the first row one letter is too
    // short to search, so the blocks of the Updates tab stay and `searchMode` is false. The row
    // with spaces and a tab around `beta login` shows that the message quotes the trimmed query.
    const struct {
        const char *query;
        AutonomyLevel autonomy;
        QStringList shown;
        bool searchMode;
        const char *noMatch;
    } cases[] = {
        {"d",
         AutonomyLevel::everything,
         {"How much to do on its own", "When to install", "Keep these manual", "Check for updates",
          "When an update is found", "Updates at once", "Open apps", "Backups"},
         false,
         ""},
        {"beta login", AutonomyLevel::everything, {}, true, "No settings match “beta login”."},
        {"  beta login\t", AutonomyLevel::everything, {}, true, "No settings match “beta login”."},
        {"DARK", AutonomyLevel::everything, {"Appearance"}, true, ""},
        {"Dark mode", AutonomyLevel::everything, {"Appearance"}, true, ""},
        {"francais", AutonomyLevel::everything, {"Language"}, true, ""},
        // A word may be part of a longer one.
        {"feed", AutonomyLevel::everything, {"Where Quillmoss looks", "Send feedback"}, true, ""},
        {"plume", AutonomyLevel::everything, {}, true, "No settings match “plume”."},
        // Shown by its title alone, so there is something to see and no message.
        {"new mac", AutonomyLevel::everything, {"Move to a new Mac"}, true, ""},
        {"wifi", AutonomyLevel::everything, {"When to install"}, true, ""},
        // Its only block is gone with automatic updates: nothing shows, and the message says so.
        {"wifi", AutonomyLevel::nothing, {}, true, "No settings match “wifi”."},
        // The program's own updates count only where they exist.
        {"automatically check now",
         AutonomyLevel::everything,
         {},
         true,
         "No settings match “automatically check now”."},
    };
    // One presenter serves all rows, so each query replaces the one before it, as it would in an
    // open window. The tab is chosen once, up front, so that the end of the test can show that the
    // searches left it alone.
    const auto presenter = makePresenter();
    presenter->state().setTab(QStringLiteral("updates"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        // Set for each row before its search, because the level decides which blocks exist. `wifi`
        // finds When to install under `everything` and nothing under `nothing`.
        model->setAutonomy(c.autonomy);
        search(*presenter, QString::fromUtf8(c.query));
        EXPECT_EQ(shownIDs(*presenter), c.shown);
        EXPECT_EQ(presenter->searchMode(), c.searchMode);
        // The first character of `noMatch` serves as the flag: an empty text starts with the
        // terminating zero, so the message must not show.
        EXPECT_EQ(presenter->showsNoMatch(), *c.noMatch != 0);
        if (presenter->showsNoMatch()) {
            EXPECT_EQ(presenter->noMatchTitle(), QString::fromUtf8(c.noMatch));
        }
    }
    // The tab waited under the search.
    search(*presenter, QString());
    EXPECT_EQ(presenter->state().tab(), QStringLiteral("updates"));
    EXPECT_FALSE(presenter->searchMode());
}

TEST_F(SettingsWindowTest, TheSearchFollowsLiveListsAndTheAppLanguage)
{
    // Unlike the other tests, this one passes an updater, and the search for `quill` further down
    // is expected to include the block for the program's own updates.
    const auto presenter = makePresenter(true);
    search(*presenter, QStringLiteral("plume"));
    EXPECT_TRUE(presenter->showsNoMatch());

    // A newly manual app is found by its name at once; so is a newly ignored one.
    listRecords(*model, {makeRecord(QStringLiteral("com.example.plume"), std::nullopt, UpdateSource::sparkle,
                                    QStringLiteral("Plume")),
                         makeRecord(QStringLiteral("com.example.quill"), std::nullopt, UpdateSource::sparkle,
                                    QStringLiteral("Quill"))});
    // Attached after the records are listed, so that signals caused by the listing do not count.
    // The `plume` query still stands, and marking the app as manual must refresh its results
    // without a new search.
    QSignalSpy sections(presenter.get(), &SettingsWindowPresenter::sectionsChanged);
    model->setManualOnlyIDs({QStringLiteral("com.example.plume")});
    EXPECT_FALSE(sections.isEmpty());
    EXPECT_EQ(shownIDs(*presenter), QStringList{"Keep these manual"});
    model->setIgnoredIDs({QStringLiteral("com.example.quill")});
    search(*presenter, QStringLiteral("quill"));
    EXPECT_TRUE(shownIDs(*presenter).contains(QStringLiteral("Ignored apps")));
    EXPECT_TRUE(shownIDs(*presenter).contains(QStringLiteral("Quillmoss itself")));

    // Under German the translated title finds its block, folded, and the English one still does.
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    // The first spelling lacks the umlaut, the second has it, and the third is the English title.
    // All three must lead to the same single block, whose id stays English whatever the language.
    for (const char *query : {"tastenkurzel", "Tastenkürzel", "keyboard shortcuts"}) {
        SCOPED_TRACE(query);
        search(*presenter, QString::fromUtf8(query));
        EXPECT_EQ(shownIDs(*presenter), QStringList{"Keyboard shortcuts"});
    }
}

// Each key restarts the pause. The last one comes at 200 ms, so the query lands at 380 ms: still
// empty after 179 ms more, set after one more. Had the pause counted from the first key, a query
// would have landed at 180 ms.
TEST_F(SettingsWindowTest, TheQueryFollowsTheTextAPauseAfterTheLastKeyButClearsAtOnce)
{
    const auto presenter = makePresenter();
    SettingsState &state = presenter->state();
    state.setSearchText(QStringLiteral("w"));
    wait(100ms);
    state.setSearchText(QStringLiteral("wi"));
    wait(100ms);
    state.setSearchText(QStringLiteral("wif"));
    wait(179ms);
    EXPECT_EQ(state.query(), QString());
    wait(1ms);
    EXPECT_EQ(state.query(), QStringLiteral("wif"));

    // The clear button empties both at once.
    presenter->clearSearch();
    EXPECT_EQ(state.searchText(), QString());
    EXPECT_EQ(state.query(), QString());

    // Escape empties the field, and the empty text empties the query without waiting; a pending
    // query never lands afterwards.
    search(*presenter, QStringLiteral("dark"));
    // At this point `dark` is the active query and `darker` is still waiting. Clearing the text
    // must drop both, and the full second that follows is far longer than the pause, so a
    // surviving timer would show itself.
    state.setSearchText(QStringLiteral("darker"));
    presenter->clearSearchText();
    EXPECT_EQ(state.query(), QString());
    wait(1s);
    EXPECT_EQ(state.query(), QString());
}

// The list may animate only when one search result turns into another. Starting or ending a search
// swaps the list, and changes that do not come from the query take effect at once.
TEST_F(SettingsWindowTest, OnlyANewQueryWithinASearchMovesTheListIntoShape)
{
    const auto presenter = makePresenter();
    SettingsWindowPresenter &p = *presenter;
    // Wraps a search as a step to run later, so typed queries and other actions fit in one table.
    // It holds a reference to the presenter and the bare text pointer, which is fine for string
    // literals and for steps that run within this test.
    const auto typed = [this, &p](const char *text) {
        return std::function<void()>([this, &p, text] { search(p, QString::fromUtf8(text)); });
    };
    // The steps build on each other and cannot be reordered: `da` starts a search only because `d`
    // was not one, and `dar` animates only because `da` already was. The toggle, the tab choice
    // and the model change each follow an animated query, so they also prove that the flag is
    // reset.
    const struct {
        const char *name;
        std::function<void()> step;
        bool animates;
    } steps[] = {
        {"one letter is no search", typed("d"), false},
        {"a search starts with a new list", typed("da"), false},
        {"a narrower query", typed("dar"), true},
        {"a header toggled during the search", [&p] { p.toggleSection(QStringLiteral("Appearance")); }, false},
        {"a wider query", typed("da"), true},
        {"another tab chosen during the search", [&p] { p.state().selectTab(QStringLiteral("about")); }, false},
        {"a query of other words", typed("beta login"), true},
        {"the model changes under the search", [this] { model->setAutonomy(AutonomyLevel::nothing); }, false},
        {"back to matches", typed("feed"), true},
        {"the search ends with a new list", [&p] { p.clearSearch(); }, false},
    };
    EXPECT_FALSE(p.animatesSections());
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        // A new spy for each step shows that the list was announced again by this very step.
        // Without that check, an expected false could simply be left over from the step before.
        QSignalSpy changed(&p, &SettingsWindowPresenter::sectionsChanged);
        s.step();
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_EQ(p.animatesSections(), s.animates);
    }

    // Under Reduce Motion the list takes every shape at once.
    reduceMotion = true;
    // The search was cleared by the last step, so `da` starts a new one and would not animate
    // anyway. `dar` is the real check: it is a new query within a search, which animated in the
    // table above.
    search(p, QStringLiteral("da"));
    search(p, QStringLiteral("dar"));
    EXPECT_TRUE(p.searchMode());
    EXPECT_FALSE(p.animatesSections());
}

TEST_F(SettingsWindowTest, RevealingABlockExpandsItForgetsTheNameAndScrollsALittleLater)
{
    const struct {
        const char *name;
        const char *tab;
        const char *focus;
        bool scrolls;
    } cases[] = {
        {"on its tab", "updates", "Backups", true},
        {"on another tab", "general", "Backups", false},
        {"unknown", "updates", "Nowhere", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromUtf8(c.focus);
        // Stores the block as collapsed first, so that the false expected later can only come from
        // the reveal.
        defaults.setBool(QStringLiteral("settingsSectionCollapsed.") + id, true);
        defaults.setString(QStringLiteral("settings.tab"), QString::fromUtf8(c.tab));
        const auto presenter = makePresenter();
        QSignalSpy scrolls(presenter.get(), &SettingsWindowPresenter::scrollRequested);
        // Written while the presenter is alive, and no reveal is requested by hand: the presenter
        // must notice the key by itself.
        defaults.setString(QStringLiteral("settings.focusSection"), id);

        // The name is consumed at once, so the same block can be asked for again later. Expanding
        // also happens at once, and even for the unknown `Nowhere`; only the scroll waits and
        // depends on the block being shown.
        EXPECT_EQ(defaults.stringValue(QStringLiteral("settings.focusSection")), QString());
        EXPECT_EQ(storedCollapsed(id), false);
        EXPECT_FALSE(presenter->state().collapsedSections().contains(id));
        EXPECT_EQ(presenter->state().tab(), QString::fromUtf8(c.tab));
        // The scroll is due 150 ms after the request, hence nothing at 149 and the signal one
        // millisecond later. The rows that do not scroll are checked at the same moment.
        wait(149ms);
        EXPECT_TRUE(scrolls.isEmpty());
        wait(1ms);
        ASSERT_EQ(scrolls.size(), c.scrolls ? 1 : 0);
        if (c.scrolls) {
            // The second argument says whether the scroll may spring. It is true here because the
            // fixture leaves Reduce Motion off, and false in the next test, which turns it on.
            EXPECT_EQ(scrolls.first(), QVariantList({id, true}));
        }
    }
}

TEST_F(SettingsWindowTest, ARevealOnOpeningScrollsWithoutASpringUnderReduceMotionAndNotAfterClosing)
{
    reduceMotion = true;
    defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("updates"));
    defaults.setString(QStringLiteral("settings.focusSection"), QStringLiteral("Open apps"));
    auto presenter = makePresenter();
    QSignalSpy scrolls(presenter.get(), &SettingsWindowPresenter::scrollRequested);
    // The name was stored before the presenter was made, so there is no later write to react to,
    // and the reveal has to be asked for.
    presenter->revealFocusedSection();
    wait(150ms);
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.first(), QVariantList({QStringLiteral("Open apps"), false}));

    // A window closed before the delay ran leaves nothing to run.
    defaults.setString(QStringLiteral("settings.focusSection"), QStringLiteral("Backups"));
    // The write above has already expanded the block and scheduled a scroll. Destroying the
    // presenter must cancel that scroll, since a callback that ran during the following second
    // would use an object that is gone. The stored false remains, because expanding did not wait.
    presenter.reset();
    wait(1s);
    EXPECT_EQ(storedCollapsed(QStringLiteral("Backups")), false);
}

TEST_F(SettingsWindowTest, CollapseIsStoredPerBlockAndASearchShowsEveryBlockExpanded)
{
    defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("appearance"));
    const auto presenter = makePresenter();
    const QString id = QStringLiteral("Appearance");
    presenter->toggleSection(id);
    EXPECT_EQ(storedCollapsed(id), true);
    EXPECT_TRUE(presenter->isCollapsed(id));
    presenter->toggleSection(id);
    EXPECT_EQ(storedCollapsed(id), false);
    EXPECT_FALSE(presenter->isCollapsed(id));
    // The third toggle leaves the block stored as collapsed, which gives the search something to
    // override.
    presenter->toggleSection(id);

    search(*presenter, QStringLiteral("dark"));
    EXPECT_FALSE(presenter->isCollapsed(id));
    // Toggled during the search: only the stored state changes, until the search ends.
    presenter->toggleSection(id);
    EXPECT_EQ(storedCollapsed(id), false);
    EXPECT_FALSE(presenter->isCollapsed(id));
    presenter->toggleSection(id);
    EXPECT_EQ(storedCollapsed(id), true);
    EXPECT_FALSE(presenter->isCollapsed(id));
    // Two toggles during the search brought the stored value back to true, so once the search ends
    // the block shows collapsed again.
    search(*presenter, QString());
    EXPECT_TRUE(presenter->isCollapsed(id));

    // In a search only the very last block goes without a rule.
    search(*presenter, QStringLiteral("privacy"));
    // The three results come from different tabs, yet only About carries the mark. A block that
    // ends its own tab's list must not keep it in the middle of the results. The next search has a
    // single result, which is first and last at once.
    QStringList lasts;
    for (const SettingsSection &section : presenter->shownSections())
        lasts.append(section.id + (section.isLast ? QStringLiteral("|last") : QString()));
    EXPECT_EQ(lasts, QStringList({"Help improve Quillmoss", "Permissions", "About"}));
    search(*presenter, QStringLiteral("feedback"));
    EXPECT_EQ(presenter->shownSections().value(0).isLast, true);
    EXPECT_EQ(presenter->state().tab(), QStringLiteral("appearance"));
    EXPECT_FALSE(presenter->showsFooter());
}

TEST_F(SettingsWindowTest, TheLevelRowsSetTheModelsLevelWhichBringsTheDependentBlocks)
{
    defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("updates"));
    const auto presenter = makePresenter();
    // Counts assignments of model settings. The two valid choices are the only ones made before
    // the count is checked.
    QSignalSpy assigned(model.get(), &QuillmossModel::settingAssigned);
    presenter->chooseAutonomy(QStringLiteral("Nothing without me"));
    EXPECT_EQ(model->autonomy(), AutonomyLevel::nothing);
    EXPECT_EQ(presenter->autonomy(), QStringLiteral("Nothing without me"));
    EXPECT_FALSE(shownIDs(*presenter).contains(QStringLiteral("When to install")));
    presenter->chooseAutonomy(QStringLiteral("Security fixes only"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("autonomy")), QStringLiteral("Security fixes only"));
    // Only the first three blocks are compared, enough to show that When to install has returned
    // in its place between its neighbours.
    EXPECT_EQ(shownIDs(*presenter).mid(0, 3),
              QStringList({"How much to do on its own", "When to install", "Keep these manual"}));
    // The queue's automatic pass runs on every assignment of the level.
    EXPECT_EQ(assigned.size(), 2);
    EXPECT_EQ(assigned.last().first(), QStringLiteral("autonomy"));
    presenter->chooseAutonomy(QStringLiteral("Critical updates only")); // a title, not a stored value
    EXPECT_EQ(model->autonomy(), AutonomyLevel::securityOnly);

    QStringList labels;
    for (const AutonomyRow &row : presenter->autonomyRows())
        labels.append(row.value + u'=' + row.label);
    // The middle row is the one where value and label differ: `Security fixes only` is stored
    // while `Critical updates only` is shown. That is why choosing by the label above had to leave
    // the level unchanged.
    EXPECT_EQ(labels, QStringList({"Nothing without me=Nothing without me", "Security fixes only=Critical updates only",
                                   "Everything, quietly=Everything, quietly"}));
}

TEST_F(SettingsWindowTest, ReturningFromSystemSettingsStartsTheSetupOnceAndThePermissionIsRead)
{
    defaults.setBool(QStringLiteral("appManagementSettingsOpened"), true);
    const auto presenter = makePresenter();
    SettingsState &state = presenter->state();
    // The first return to the program uses up the stored flag and starts the setup. The test then
    // clears the started mark by hand, so that a second return would reveal a repeated start; with
    // the flag gone, nothing happens.
    Q_EMIT activation.becameActive();
    EXPECT_FALSE(state.appManagementSettingsOpened());
    EXPECT_EQ(defaults.boolValue(QStringLiteral("appManagementSettingsOpened")), false);
    EXPECT_TRUE(state.appManagementSetupStarted());
    state.setAppManagementSetupStarted(false);
    Q_EMIT activation.becameActive();
    EXPECT_FALSE(state.appManagementSetupStarted());

    notificationCenter.status = NotificationCenter::AuthorizationStatus::denied;
    presenter->readNotificationPermission();
    // The reading is delivered through the event queue, so the state is checked only after
    // draining. Reading again after the status changes shows that the first answer is not kept for
    // good.
    drainEvents();
    EXPECT_EQ(state.notificationState(), NotificationPermissionState::disabled);
    notificationCenter.status = NotificationCenter::AuthorizationStatus::authorized;
    presenter->readNotificationPermission();
    drainEvents();
    EXPECT_EQ(state.notificationState(), NotificationPermissionState::enabled);
}

// The Notifications row's request: requesting from the ask until the permission is read back,
// whatever the user answers; a second press meanwhile asks nothing more.
TEST_F(SettingsWindowTest, ANotificationRequestHoldsUntilThePermissionIsReadBack)
{
    // Both answers take the same path and differ only in the final state. A new presenter each
    // time keeps the first round's request from counting in the second.
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        // Makes the centre keep its replies until the test gives them, so the states between
        // asking and reading back can be observed.
        notificationCenter.holdsAnswers = true;
        const auto presenter = makePresenter();
        SettingsState &state = presenter->state();
        presenter->requestNotifications();
        presenter->requestNotifications();
        drainEvents();
        EXPECT_TRUE(state.requestingNotifications());
        // Two presses came before any answer, yet only one request waits: the second was dropped
        // because the first was still open.
        EXPECT_EQ(notificationCenter.waitingRequests(), 1);

        ASSERT_TRUE(notificationCenter.answerRequest(allowed));
        drainEvents();
        // The user's answer alone does not end the request, because the permission still has to be
        // read back. Only the reply to that read, given next, clears the mark and sets the state.
        EXPECT_TRUE(state.requestingNotifications());
        ASSERT_TRUE(notificationCenter.answerRead(notificationCenter.status));
        drainEvents();
        EXPECT_FALSE(state.requestingNotifications());
        EXPECT_EQ(state.notificationState(),
                  allowed ? NotificationPermissionState::enabled : NotificationPermissionState::disabled);
    }
}
