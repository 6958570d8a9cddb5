/*
 * Pins down what the page presenter derives from the tool center, the model and the stored
 * defaults: card order and collapsing, search, the Update button, run progress and the texts
 * around them. The tests set fields directly, so no check or update has to run, and read the
 * results from getters or from the roles of the card model. Card order and the collapsed set are
 * kept in the defaults as comma-separated names, and several tests compare that text itself.
 */
#include "ui/tools/ToolsPagePresenter.h"
#include "ToolsFixture.h"
#include "support/ModelSignalLog.h"
#include "ui/tools/ToolCardOrder.h"
#include "ui/tools/ToolEnableConfirmation.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::toolRow;

namespace {

using M = ToolManagerID;

// Turns an order into the text form it is stored in, so the tables can spell orders as strings and
// a failure prints names.
QString orderOf(const QList<ToolManagerID> &managers)
{
    return ToolCardOrder::joined(managers);
}

class ToolsPage : public test::ToolsFixture
{
protected:
    QString stored(const char *key) { return tools.defaults.stringValue(key).value_or(QStringLiteral("<none>")); }
    void store(const char *key, const QString &value) { tools.defaults.setString(key, value); }
    // Gives one role for all cards from top to bottom, as text: booleans read "true" or "false"
    // and a width reads "106".
    QStringList cardField(const char *field) { return test::roleColumn(*page.cardModel(), field); }

    // As a member of the derived class it is destroyed before the center, model and defaults it
    // refers to.
    ToolsPagePresenter page{center(), *model, tools.defaults};
};

// Unknown and empty pieces are skipped, and a repeated name keeps its first place. For "uv,npm,uv"
// that gives uv and npm, then homebrew and pnpm, the ones missing, in their fixed order. Case
// counts, so "NPM" names no manager.
TEST(ToolCardOrder, StoredOrderKeepsKnownManagersOnceThenTheRest)
{
    const struct {
        const char *stored;
        const char *order;
    } cases[] = {
        {"", "homebrew,npm,pnpm,uv"},
        {"uv", "uv,homebrew,npm,pnpm"},
        {"uv,,brew", "uv,homebrew,npm,pnpm"},
        // Nothing is trimmed: " npm" names no manager.
        {"pnpm, npm", "pnpm,homebrew,npm,uv"},
        {"uv,npm,uv", "uv,npm,homebrew,pnpm"},
        {",,,", "homebrew,npm,pnpm,uv"},
        {"NPM,npm", "npm,homebrew,pnpm,uv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(orderOf(ToolCardOrder::cardOrder(QString::fromUtf8(c.stored))), QString::fromUtf8(c.order));
    }
}

TEST_F(ToolsPage, NothingStoredShowsTheFixedOrderNoneCollapsed)
{
    // The managers are given out of order on purpose; they end up in a set, so the card order
    // cannot come from here.
    turnOn({M::uv, M::npm, M::homebrew, M::pnpm});
    EXPECT_EQ(cardField("manager"), QStringList({"homebrew", "npm", "pnpm", "uv"}));
    EXPECT_EQ(cardField("isCollapsed"), QStringList({"false", "false", "false", "false"}));
    // The first card cannot go up and the last cannot go down.
    EXPECT_EQ(cardField("canMoveUp"), QStringList({"false", "true", "true", "true"}));
    EXPECT_EQ(cardField("canMoveDown"), QStringList({"true", "true", "true", "false"}));
    EXPECT_EQ(cardField("colVersion"), QStringList({"106", "106", "106", "106"}));
}

TEST_F(ToolsPage, MovesPassTheNeighbourAmongTheManagersOn)
{
    const struct {
        // In the second case uv moves up while only npm and uv are on. Its neighbour is npm, not
        // pnpm, which is off, so uv lands just before npm and passes pnpm on the way:
        // homebrew,uv,npm,pnpm. A move that succeeds writes the full order, even where the stored
        // text was partial, as in the first case.
        std::initializer_list<ToolManagerID> on;
        const char *order;
        const char *manager;
        int offset;
        const char *after; // "<none>" when nothing is written
    } cases[] = {
        {{M::homebrew, M::npm}, "uv,,brew", "npm", -1, "uv,npm,homebrew,pnpm"},
        {{M::npm, M::uv}, "homebrew,npm,pnpm,uv", "uv", -1, "homebrew,uv,npm,pnpm"},
        {{M::npm, M::uv}, "homebrew,npm,pnpm,uv", "npm", -1, "<none>"},
        {{M::npm, M::uv}, "homebrew,npm,pnpm,uv", "uv", +1, "<none>"},
        // Down lands just after the neighbour; the managers that are off keep their places.
        {{M::npm, M::uv}, "homebrew,npm,pnpm,uv", "npm", +1, "homebrew,pnpm,uv,npm"},
        // A manager that is off, or no manager at all, moves nothing.
        {{M::npm, M::uv}, "homebrew,npm,pnpm,uv", "pnpm", -1, "<none>"},
        {{M::npm, M::uv}, "homebrew,npm,pnpm,uv", "brew", -1, "<none>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + c.manager);
        tools.defaults.remove(ToolsPagePresenter::orderKey);
        if (QString::fromUtf8(c.order) != QLatin1String("homebrew,npm,pnpm,uv"))
            store(ToolsPagePresenter::orderKey, QString::fromUtf8(c.order));
        turnOn(c.on);
        page.move(QString::fromUtf8(c.manager), c.offset);
        EXPECT_EQ(stored(ToolsPagePresenter::orderKey), QString::fromUtf8(c.after));
    }
}

TEST_F(ToolsPage, CollapsingStoresTheSortedSetAndSearchingExpandsEverything)
{
    turnOn({M::homebrew, M::npm});
    page.toggleCollapsed("npm");
    page.toggleCollapsed("homebrew");
    // The names are sorted when stored, so clicking npm first makes no difference.
    EXPECT_EQ(stored(ToolsPagePresenter::collapsedKey), "homebrew,npm");
    EXPECT_EQ(cardField("isCollapsed"), QStringList({"true", "true"}));
    EXPECT_EQ(cardField("canReorder"), QStringList({"true", "true"}));

    list(M::npm, test::ToolsFixture::npmRows({"eslint"}));
    // Homebrew has no rows to match and its card drops out, while the npm card opens although it
    // is stored as collapsed.
    page.setQuery("es");
    EXPECT_EQ(cardField("manager"), QStringList({"npm"}));
    EXPECT_EQ(cardField("isCollapsed"), QStringList({"false"}));
    EXPECT_EQ(cardField("canReorder"), QStringList({"false"}));

    // The search only overrode the collapsed set and did not clear it: one toggle for each card is
    // enough to open both again.
    page.setQuery({});
    page.toggleCollapsed("homebrew");
    page.toggleCollapsed("npm");
    EXPECT_EQ(stored(ToolsPagePresenter::collapsedKey), "");
}

TEST_F(ToolsPage, OneManagerOffersNoReorder)
{
    turnOn({M::uv});
    EXPECT_EQ(cardField("canReorder"), QStringList({"false"}));
    // Stale pieces collapse nothing and are kept as they are.
    store(ToolsPagePresenter::collapsedKey, "zz,uv");
    EXPECT_EQ(cardField("isCollapsed"), QStringList({"true"}));
    page.toggleCollapsed("uv");
    EXPECT_EQ(stored(ToolsPagePresenter::collapsedKey), "zz");
}

TEST_F(ToolsPage, AQueryWithoutMatchLeavesTheEmptyStateAndTheFooter)
{
    turnOn({M::npm});
    list(M::npm, test::ToolsFixture::npmRows({"eslint", "prettier"}));
    EXPECT_FALSE(page.showsNoMatch());
    page.setQuery("zz");
    EXPECT_EQ(page.cardModel()->rowCount(), 0);
    EXPECT_TRUE(page.showsNoMatch());
    EXPECT_EQ(page.noMatchTitle(), "No tool called “zz”.");
    // The query filters the cards but not the managers that are off, so all three can still be
    // turned on.
    EXPECT_EQ(test::roleColumn(*page.offManagerModel(), "manager"), QStringList({"homebrew", "pnpm", "uv"}));
}

TEST_F(ToolsPage, UpdateButtonCountsTheSelectionAndWaitsForHomebrew)
{
    turnOn({M::homebrew, M::npm});
    list(M::npm, npmRows({"a", "b"}));
    list(M::homebrew, {toolRow(M::homebrew, "wget", "1.0", "1.1")});
    EXPECT_EQ(page.updateTitle(), "Update");
    EXPECT_FALSE(page.updateEnabled());

    select({"npm:a", "npm:b", "homebrew:wget"});
    EXPECT_EQ(page.updateTitle(), "Update 3");
    EXPECT_TRUE(page.updateEnabled());
    EXPECT_FALSE(page.homebrewBusy());

    // An app update in progress holds back a selection that contains a Homebrew row, and with it
    // the npm rows ticked alongside.
    appUpdateRuns();
    EXPECT_TRUE(page.homebrewBusy());
    EXPECT_FALSE(page.updateEnabled());

    // Without wget in the selection nothing needs Homebrew, so the same app update no longer
    // matters.
    select({"npm:a", "npm:b"});
    EXPECT_FALSE(page.homebrewBusy());
    EXPECT_TRUE(page.updateEnabled());

    // A repair blocks updating even for a selection of npm rows alone, and the button stays
    // visible but disabled.
    center().setIsRepairing(true);
    EXPECT_TRUE(page.showsUpdateButton());
    EXPECT_FALSE(page.updateEnabled());
}

TEST_F(ToolsPage, ARunWithNothingSelectedShowsItsProgress)
{
    turnOn({M::npm});
    // The task returns at once. The center holding a worker is what marks a run, so the counts
    // below can be set by hand.
    center().setWorker(TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; }));
    center().setRunTotal(5);
    center().setRunDone(2);
    EXPECT_FALSE(page.showsUpdateButton());
    EXPECT_FALSE(page.checkEnabled());
    // With 2 done, the third is the one in progress, hence 3 of 5, while the bar counts finished
    // tools only: 2 / 5 = 0.4.
    EXPECT_EQ(page.progressTitle(), "Updating 3 of 5");
    EXPECT_DOUBLE_EQ(page.progress(), 0.4);

    // One past the finished count would be 6 here; the title stops at the total.
    center().setRunDone(5);
    EXPECT_EQ(page.progressTitle(), "Updating 5 of 5");
    // A run of a single tool shows no count.
    center().setRunTotal(1);
    center().setRunDone(0);
    EXPECT_EQ(page.progressTitle(), "Updating");
    // An empty total gives 0 instead of a division by zero.
    center().setRunTotal(0);
    EXPECT_EQ(page.progress(), 0);

    // Ticking rows during a run brings the Update button back.
    list(M::npm, npmRows({"a"}));
    select({"npm:a"});
    EXPECT_TRUE(page.showsUpdateButton());
}

TEST_F(ToolsPage, StampPromptAndSubline)
{
    EXPECT_FALSE(page.anyManagerOn());
    EXPECT_EQ(page.subline(), "");
    EXPECT_EQ(page.lastReadText(), "Not checked yet");

    turnOn({M::uv, M::npm, M::homebrew});
    EXPECT_EQ(page.searchPrompt(), "Search Homebrew, npm, and uv tools…");
    EXPECT_EQ(page.subline(), "Updates here can affect projects that use these tools.");
    // The prompt names the managers in card order, so storing "uv" moves it to the front and
    // leaves the other two in their fixed order.
    store(ToolsPagePresenter::orderKey, "uv");
    EXPECT_EQ(page.searchPrompt(), "Search uv, Homebrew, and npm tools…");

    center().setLastChecked(QDateTime(QDate(2026, 3, 4), QTime(15, 7)));
    EXPECT_EQ(page.lastReadText(), "Last read 3:07 PM");

    // One store holds the language in the app; here the model reads its own.
    int changes = 0;
    // The search prompt and the time stamp depend on the language, and each has its own signal;
    // both are counted together.
    for (const auto told : {&ToolsPagePresenter::managersChanged, &ToolsPagePresenter::checkChanged})
        QObject::connect(&page, told, [&] { ++changes; });
    defaults.setString("appLanguage", "de");
    tools.defaults.setString("appLanguage", "de");
    // Each signal comes exactly once, although two stores were written.
    EXPECT_EQ(changes, 2);
    // The word that joins the list and the form of the time follow the new locale: "und" for
    // "and", 15:07 for 3:07 PM. The sentences around them read the same as before.
    EXPECT_EQ(page.searchPrompt(), "Search uv, Homebrew und npm tools…");
    EXPECT_EQ(page.lastReadText(), "Last read 15:07");
}

TEST_F(ToolsPage, TheNoticeShowsOnlyWhileAManagerIsOn)
{
    center().setBrokenTools({"wget"});
    EXPECT_FALSE(page.showsBrokenNotice());
    turnOn({M::homebrew});
    EXPECT_TRUE(page.showsBrokenNotice());
}

// The page's "Turn on" buttons and the question share one waiting manager, however it ends.
TEST_F(ToolsPage, PageAndQuestionWaitForTheSameManager)
{
    struct Case {
        const char *name;
        // The answers capture nothing, so a plain function pointer can hold them.
        void (*answer)(ToolEnableConfirmation &);
        bool turnsOn;
    };
    const Case cases[] = {
        {"confirmed", [](ToolEnableConfirmation &q) { q.confirm(); }, true},
        {"dismissed", [](ToolEnableConfirmation &q) { q.dismiss(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Confirming leaves npm on in the shared center; without this the dismissed case would
        // find it enabled.
        center().setEnabledIDs({});
        page.setConfirming("npm");
        EXPECT_TRUE(page.confirmation().presented());
        EXPECT_EQ(page.confirmation().confirmTitle(), "Turn on npm");
        c.answer(page.confirmation());
        EXPECT_EQ(page.confirming(), "");
        EXPECT_FALSE(page.confirmation().presented());
        EXPECT_EQ(center().enabledIDs().contains(M::npm), c.turnsOn);
    }
}

} // namespace
