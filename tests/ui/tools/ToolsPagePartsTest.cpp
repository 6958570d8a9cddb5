/*
 * Checks that the page and its confirmation agree on the manager waiting to be turned on, and that
 * a row presenter follows the listing of its tool. The tests change the tool center and read the
 * result back through presenters reached by way of parts.
 */
#include "ToolsViewsFixture.h"
#include "ui/tools/ToolEnableConfirmation.h"
#include "ui/tools/ToolRowPresenter.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using test::toolRow;

namespace {

using M = ToolManagerID;

class ToolsPageParts : public test::ToolsViewsFixture
{};

// The page's "Turn on" buttons and the question share one waiting manager, however it ends.
TEST_F(ToolsPageParts, PageAndQuestionWaitForTheSameManager)
{
    struct Case {
        const char *name;
        void (*answer)(ToolEnableConfirmation &);
        bool turnsOn;
    };
    const Case cases[] = {
        {"confirmed", [](ToolEnableConfirmation &q) { q.confirm(); }, true},
        {"dismissed", [](ToolEnableConfirmation &q) { q.dismiss(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one center, so npm, turned on by the first answer, has to be off again
        // before the second.
        center().setEnabledIDs({});
        parts.page().setConfirming("npm");
        EXPECT_TRUE(parts.confirmation().presented());
        EXPECT_EQ(parts.confirmation().confirmTitle(), "Turn on npm");
        c.answer(parts.confirmation());
        EXPECT_EQ(parts.page().confirming(), "");
        EXPECT_FALSE(parts.confirmation().presented());
        EXPECT_EQ(center().enabledIDs().contains(M::npm), c.turnsOn);
    }
}

TEST_F(ToolsPageParts, RowFollowsItsLatestListing)
{
    turnOn({M::npm});
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.0.0")});
    // Becomes the parent of the row presenter and so owns it; the row pointer is good only as long
    // as this object lives.
    QObject view;
    auto *row = qobject_cast<ToolRowPresenter *>(parts.rowFor(&view, "npm:eslint"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parent(), &view);
    EXPECT_EQ(row->latest(), "9.0.0");

    // The id stays npm:eslint and only the offered version changes, so the presenter already held
    // must pick it up without being asked for again.
    list(M::npm, {toolRow(M::npm, "eslint", "8.57.0", "9.1.0")});
    EXPECT_EQ(row->latest(), "9.1.0");
    // A row no longer listed keeps what it showed last until its view goes.
    list(M::npm, {});
    EXPECT_EQ(row->latest(), "9.1.0");

    // An id that is not listed yields null instead of a presenter with nothing to show.
    EXPECT_FALSE(parts.rowFor(&view, "npm:prettier"));
    EXPECT_FALSE(parts.rowFor(nullptr, "npm:eslint"));
}

} // namespace
