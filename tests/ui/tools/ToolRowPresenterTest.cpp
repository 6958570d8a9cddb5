/*
 * Checks what one tool row shows and allows: its second line, action button, checkbox, risk tag
 * and progress status. A presenter is built straight from an update, often without listing it, and
 * reads its changing state from the center by the row's id, so tests set a state there and read
 * the getters. Selection and the queue also live in the center, which is where the effects of
 * toggle and enqueue are checked.
 */
#include "ui/tools/ToolRowPresenter.h"
#include "ToolsFixture.h"
#include "tools/ToolFailureText.h"
#include "ui/tools/ToolRowStatus.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using test::caskRow;
using test::toolRow;

namespace {

using M = ToolManagerID;
using Row = ToolCenter::RowState;

class ToolRow : public test::ToolsFixture
{
protected:
    // Takes the item as given and does not list it, so a test that needs a listed row has to call
    // list first.
    std::unique_ptr<ToolRowPresenter> row(const ToolUpdate &item)
    {
        return std::make_unique<ToolRowPresenter>(center(), *model, item);
    }
};

TEST_F(ToolRow, SecondLineTakesTheFirstRuleThatApplies)
{
    // Meets every rule for the second line at once. The copy below drops the cask, so the expected
    // texts show which rule wins when several apply.
    ToolUpdate everything = toolRow(M::homebrew, "openssl", "3.0", "3.1");
    everything.summary = QStringLiteral("TLS toolkit");
    everything.neededBy = {"curl", "wget"};
    everything.cask = ToolUpdate::CaskTarget{QStringLiteral("openssl"), false};
    ToolUpdate neededBy = everything;
    neededBy.cask.reset();
    ToolUpdate cask = caskRow("gcloud", "gcloud", false, "1", "2");
    cask.summary = QStringLiteral("Cloud tools");
    const ToolUpdate bareCask = caskRow("gcloud", "gcloud", false, "1", "2");
    ToolUpdate summary = toolRow(M::npm, "typescript", "5.4.5", "5.5.0");
    summary.summary = QStringLiteral("A typed superset of JavaScript");
    const ToolUpdate bare = toolRow(M::npm, "typescript", "5.4.5", "5.5.0");
    // Builds the text from npm's EACCES error with the same function the app uses, since the row
    // offers a command for this failure and not for the plain "it broke".
    const QString npmAdmin = failureText(QStringLiteral("EACCES"), M::npm, QStringLiteral("typescript"));

    const struct {
        const char *name;
        ToolUpdate item;
        std::optional<QString> failure;
        QString line;
        QString command;
    } cases[] = {
        {"failed over everything", everything, QStringLiteral("it broke"), QStringLiteral("it broke"), {}},
        {"npm's administrator text", summary, npmAdmin, npmAdmin,
         QStringLiteral("sudo npm install -g typescript@5.5.0")},
        {"needed by over a summary", neededBy, {}, QStringLiteral("Needed by curl and wget"), {}},
        {"needed by over a cask", everything, {}, QStringLiteral("Needed by curl and wget"), {}},
        {"cask and summary", cask, {}, QStringLiteral("Homebrew Cask · Cloud tools"), {}},
        {"cask alone", bareCask, {}, QStringLiteral("Homebrew Cask"), {}},
        {"summary", summary, {}, QStringLiteral("A typed superset of JavaScript"), {}},
        {"nothing", bare, {}, QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The typescript item fails in one case and returns in the "summary" case. Without the
        // reset its old failure would still win there.
        center().setRowStates({});
        if (c.failure)
            setRowState(c.item.id(), Row::failed(*c.failure));
        const auto presenter = row(c.item);
        EXPECT_EQ(presenter->secondLine(), c.line);
        EXPECT_EQ(presenter->secondLineIsFailure(), c.failure.has_value());
        EXPECT_EQ(presenter->command(), c.command);
    }
}

TEST_F(ToolRow, ActionCellAndCheckboxFollowTheRowState)
{
    const ToolUpdate item = toolRow(M::npm, "eslint", "8.0.0", "9.0.0");
    const auto presenter = row(item);
    // Idle and failed rows can be selected and show a button, so their status is empty. A queued
    // row has an action of its own as well as a status, while updating and updated share the
    // "status" action and differ only in the status word.
    const struct {
        Row state;
        const char *action;
        bool selectable;
        const char *status;
    } cases[] = {
        {{Row::Kind::idle}, "update", true, ""},
        {{Row::Kind::queued}, "queued", false, "queued"},
        {{Row::Kind::updating}, "status", false, "updating"},
        {{Row::Kind::updated}, "status", false, "updated"},
        {Row::failed("no"), "tryAgain", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // The presenter outlives all cases and is reached through the row's id alone, so this also
        // checks that it follows state changes after it was built.
        setRowState("npm:eslint", c.state);
        EXPECT_EQ(presenter->actionCaseName(), QString::fromUtf8(c.action));
        EXPECT_EQ(presenter->selectable(), c.selectable);
        EXPECT_EQ(presenter->statusState(), QString::fromUtf8(c.status));
    }
}

TEST_F(ToolRow, CheckboxFlipsTheRowInOneAssignmentKeepingTheOthers)
{
    list(M::npm, npmRows({"a", "b"}));
    const auto presenter = row(npmRows({"a"}).first());
    // Starts with another row ticked, so a toggle that replaced the selection instead of changing
    // its own entry would lose npm:b.
    select({"npm:b"});
    int assignments = 0;
    QObject::connect(&center(), &ToolCenter::selectionChanged, [&] { ++assignments; });
    presenter->toggle();
    EXPECT_TRUE(presenter->selected());
    EXPECT_EQ(center().selection(), ToolCenter::Selection({"npm:a", "npm:b"}));
    presenter->toggle();
    EXPECT_EQ(center().selection(), ToolCenter::Selection({"npm:b"}));
    // Two toggles give two signals, so neither one clears and refills the selection in separate
    // steps.
    EXPECT_EQ(assignments, 2);
}

TEST_F(ToolRow, HomebrewButtonsWaitForAppUpdatesNpmNever)
{
    const auto brew = row(toolRow(M::homebrew, "wget", "1", "2"));
    const auto cask = row(caskRow("gcloud", "gcloud", false, "1", "2"));
    const auto npm = row(toolRow(M::npm, "eslint", "1", "2"));
    // Taken before the app update starts, to show that the button is disabled by that run and not
    // from the beginning.
    EXPECT_TRUE(brew->actionEnabled());
    appUpdateRuns();
    EXPECT_FALSE(brew->actionEnabled());
    // A running app update holds back casks as well as formulae, since both go through Homebrew.
    EXPECT_FALSE(cask->actionEnabled());
    EXPECT_TRUE(npm->actionEnabled());
    // A disabled button queues nothing.
    turnOn({M::homebrew});
    // Homebrew is turned on first, so the empty queue isn't down to the manager being off. Calling
    // enqueue directly shows that the method checks for itself and doesn't rely on the button.
    brew->enqueue();
    EXPECT_TRUE(center().queue().isEmpty());
}

TEST_F(ToolRow, RiskTagTitleAndHelp)
{
    const struct {
        std::optional<ToolRisk> risk;
        const char *title;
        const char *help;
    } cases[] = {
        {ToolRisk::major, "Major", "A new major version. How it behaves may change."},
        {ToolRisk::service, "Service",
         "Runs in the background. Updating it can affect data or anything connected to it."},
        {ToolRisk::dependency, "Dependency",
         "Installed by Homebrew for another formula. Updating it can affect the tools that use it."},
        {std::nullopt, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ToolUpdate item = toolRow(M::homebrew, "postgresql", "15", "16");
        // Sets the risk by hand while the versions stay 15 and 16 in all cases, so the tag follows
        // this field and isn't worked out from the version jump. Without a risk both texts are
        // empty.
        item.risk = c.risk;
        const auto presenter = row(item);
        EXPECT_EQ(presenter->riskTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(presenter->riskHelp(), QString::fromUtf8(c.help));
    }
}

TEST(ToolRowStatus, WordInkAndBarByState)
{
    ToolRowStatus status;
    status.setName("eslint");
    // Queued shows an empty bar, updating a moving one with no known fraction, and updated a full
    // one at 1. Fraction is 0 in both of the first two, so indeterminate is what tells them apart.
    const struct {
        const char *state;
        const char *ink;
        const char *fill;
        bool indeterminate;
        double fraction;
    } cases[] = {
        {"queued", "inkSecondary", "accentFill", false, 0},
        {"updating", "ink", "ink", true, 0},
        {"updated", "accent", "accent", false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        status.setStateName(QString::fromUtf8(c.state));
        EXPECT_EQ(status.word(), QString::fromUtf8(c.state));
        EXPECT_EQ(status.ink(), QString::fromUtf8(c.ink));
        EXPECT_EQ(status.fill(), QString::fromUtf8(c.fill));
        EXPECT_EQ(status.indeterminate(), c.indeterminate);
        EXPECT_EQ(status.fraction(), c.fraction);
        // The spoken name joins the tool and the status word, as in "eslint queued", and so has to
        // change with the state.
        EXPECT_EQ(status.accessibleName(), QStringLiteral("eslint ") + QString::fromUtf8(c.state));
    }
}

} // namespace
