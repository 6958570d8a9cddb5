/*
 * Checks the presenter of the page of ignored apps and skipped versions against a real model and
 * the fixture's selection. The tests change the model or call the page, then read the result back
 * from the page's list models, the shared selection or the model itself. The page is a fixture
 * member and so exists before any record does, which means everything it shows must come from
 * following later changes.
 */
#include "ui/pages/IgnoredPagePresenter.h"
#include "InventoryFixture.h"
#include "support/ModelSignalLog.h"

#include <QSignalSpy>
#include <QVariantMap>

namespace quillmoss::test {
namespace {

class IgnoredPage : public InventoryFixture
{
protected:
    // `count` ignored apps named "App 01"…, listed in reverse so the page has to sort them.
    void ignoreMany(int count)
    {
        QList<AppRecord> records;
        SelectionPort::IdSet ids;
        // The ids carry plain numbers and the names padded ones: 7 gives com.app7 and "app 07".
        // Without the padding, "app 10" would sort before "app 2" and the ids expected by position
        // would not hold.
        for (int i = count; i >= 1; --i) {
            const QString id = QStringLiteral("com.app%1").arg(i);
            records.append(upToDate(id, QStringLiteral("app %1").arg(i, 2, 10, QChar(u'0'))));
            ids.insert(id);
        }
        // One app that isn't ignored, so a list or selection that takes in too much shows up.
        records.append(behind(QStringLiteral("com.kept")));
        list(records);
        model->setIgnoredIDs(ids);
    }

    QStringList listedIDs() { return roleColumn(*page.listedModel(), "appId"); }

    // Built after the base's model and selection, which it refers to, and destroyed before them.
    IgnoredPagePresenter page{*model, selection};
};

TEST_F(IgnoredPage, ThirtyAppsAreListedFourteenAtATimeByName)
{
    ignoreMany(30);
    struct Step {
        int listed;
        bool more;
    };
    // Each round checks and then asks for more: 14, 28, then 30 because 42 is capped at the apps
    // there are. The fourth round shows that asking again at the end changes nothing.
    for (const Step step : {Step{14, true}, Step{28, true}, Step{30, false}, Step{30, false}}) {
        const QStringList ids = listedIDs();
        EXPECT_EQ(ids.size(), step.listed);
        EXPECT_EQ(page.hasMore(), step.more);
        EXPECT_EQ(ids.first(), QStringLiteral("com.app1"));
        EXPECT_EQ(ids.last(), QStringLiteral("com.app%1").arg(step.listed));
        page.showMore();
    }
}

TEST_F(IgnoredPage, SelectingAllReachesTheAppsNotListedYet)
{
    ignoreMany(30);
    ASSERT_EQ(page.listedModel()->rowCount(), 14);
    // Only 14 rows are listed, so 30 selected ids show that the page works from the ignored apps
    // and not from its rows.
    page.toggleAll();
    EXPECT_EQ(selected.size(), 30);
    EXPECT_FALSE(selected.contains(QStringLiteral("com.kept")));
    EXPECT_TRUE(page.allSelected());
    page.toggleAll();
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_FALSE(page.allSelected());
}

TEST_F(IgnoredPage, RestoringASelectedAppDropsItFromListAndSelection)
{
    ignoreMany(3);
    page.toggle(QStringLiteral("com.app1"));
    page.toggle(QStringLiteral("com.app2"));
    EXPECT_FALSE(page.allSelected());
    // com.app3 was the one app not selected, so allSelected turns true although the selection
    // itself has not changed.
    page.restore(QStringLiteral("com.app3"));
    EXPECT_EQ(listedIDs(), (QStringList{"com.app1", "com.app2"}));
    // The rest are all selected: the header's box is on again.
    EXPECT_TRUE(page.allSelected());
    page.restore(QStringLiteral("com.app1"));
    // Restoring acts on both sides: the id leaves the model's ignored set and the selection, while
    // com.app2 stays selected.
    EXPECT_EQ(selected, SelectionPort::IdSet{QStringLiteral("com.app2")});
    EXPECT_FALSE(model->ignoredIDs().contains(QStringLiteral("com.app1")));
    // The page never lists fewer than it showed before: only the apps that are left.
    EXPECT_EQ(page.shown(), 14);
}

TEST_F(IgnoredPage, ComingToThePageLeavesTheSelectionAsItIs)
{
    ignoreMany(2);
    // com.kept isn't ignored and so has no row here; a new presenter must still leave it selected.
    select({QStringLiteral("com.kept"), QStringLiteral("com.app1")});
    IgnoredPagePresenter fresh{*model, selection};
    EXPECT_EQ(selected.size(), 2);
}

TEST_F(IgnoredPage, WhatThePageShowsFollowsWhatWasSetAside)
{
    AppRecord skipped = behind(QStringLiteral("com.skipped"), QStringLiteral("Skipper"));
    list({skipped, behind(QStringLiteral("com.other"))});
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_TRUE(page.subline().isEmpty());
    EXPECT_EQ(page.emptyTitle(), QStringLiteral("Nothing set aside."));

    // A skipped version is kept apart from ignored apps: it ends the empty state while
    // ignoredCount stays 0. The 2.0 in its text is the version that behind() gives the record.
    model->skipVersion(skipped);
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(page.subline(), QStringLiteral("Never counted, never updated"));
    EXPECT_EQ(page.ignoredCount(), 0);
    ASSERT_EQ(page.skippedModel()->rowCount(), 1);
    EXPECT_EQ(roleColumn(*page.skippedModel(), "skippedText"), QStringList({QStringLiteral("skipped 2.0")}));

    page.stopSkipping(QStringLiteral("com.skipped"));
    EXPECT_EQ(page.skippedModel()->rowCount(), 0);
    EXPECT_TRUE(page.showsEmptyState());
}

} // namespace
} // namespace quillmoss::test
