/*
 * Checks the counts, hidden categories and actions of InventoryPagePresenter, and the menu
 * InventoryHeroPresenter builds from them, over a model filled with a few known records. A test
 * sets the category switches, through setFilters or by writing to defaults, and reads back what
 * the page derives. The hero is handed the page's hidden-category model as a QObject pointer, so a
 * switch flipped on the page side has to reach its menu without further calls.
 */
#include "InventoryFixture.h"
#include "ui/pages/InventoryHeroPresenter.h"
#include "ui/pages/InventoryPagePresenter.h"

#include <QSignalSpy>

namespace quillmoss::test {
namespace {

class InventoryPage : public InventoryFixture
{
protected:
    void SetUp() override
    {
        // Two behind, one not tracked and three up to date make the six visible apps. The seventh,
        // com.ig, is ignored just below, so it is missing both from the six and from "Up to date
        // 3".
        list({behind("com.b1"), behind("com.b2"), notTracked("com.n1"), upToDate("com.u1"), upToDate("com.u2"),
              upToDate("com.u3"), upToDate("com.ig")});
        model->setIgnoredIDs({QStringLiteral("com.ig")});
    }

    // name × count of each hidden category, in the menu's order.
    QStringList hiddenNames() const
    {
        QStringList names;
        for (const HiddenCategoryRow &entry : page.hiddenCategories())
            names.append(QStringLiteral("%1 %2").arg(entry.id).arg(entry.count));
        return names;
    }

    // The page is built before SetUp runs, so model must exist once the base fixture is
    // constructed, and the page has to notice the records and ignored IDs set afterwards. The
    // callback only counts calls, which lets a test tell one opening of settings from two.
    InventoryPagePresenter page{*model, defaults, [this] { ++settingsOpened; }};
};

TEST_F(InventoryPage, CountsAndHiddenCategoriesFollowTheSwitches)
{
    struct Case {
        bool behindOn, manualOn, upToDateOn, selfOn;
        int visible;
        QStringList hidden;
    };
    // Visible and hidden counts add up to six in each case: hiding the one app that is not tracked
    // leaves 5, and hiding the two that are behind leaves 4.
    const Case cases[] = {
        {true, true, true, true, 6, {}},
        // The self-updating category is empty: never listed, whatever its switch says.
        {false, false, false, false, 0, {"Updates available 2", "Can’t update yet 1", "Up to date 3"}},
        {true, false, true, false, 5, {"Can’t update yet 1"}},
        {false, true, true, true, 4, {"Updates available 2"}},
    };
    for (const Case &c : cases) {
        setFilters(c.behindOn, c.manualOn, c.upToDateOn, c.selfOn);
        EXPECT_EQ(page.visibleCount(), c.visible) << c.behindOn << c.manualOn << c.upToDateOn << c.selfOn;
        EXPECT_EQ(hiddenNames(), c.hidden);
        // The headline's count of apps that can't update yet does not follow the switches.
        EXPECT_EQ(page.notSupportedCount(), 1);
    }
    EXPECT_FALSE(page.isCategoryShown(QuillmossModel::AppStatus::ignored));
}

TEST_F(InventoryPage, HiddenCategoriesKeepTheFixedOrderWhateverTheListsOrder)
{
    // The stored order starts with "up to date", yet the expected list below still starts with the
    // apps that are behind.
    defaults.setArray(QStringLiteral("inventorySectionOrder"),
                      {PropertyValue("up to date"), PropertyValue("not tracked"), PropertyValue("behind")});
    setFilters(false, false, false, true);
    EXPECT_EQ(hiddenNames(), (QStringList{"Updates available 2", "Can’t update yet 1", "Up to date 3"}));
}

TEST_F(InventoryPage, TheHeroCountsTheCategoriesThePageHides)
{
    InventoryHeroPresenter hero;
    hero.setHiddenCategoryValue(QVariant::fromValue<QObject *>(page.hiddenCategoryModel()));
    EXPECT_FALSE(hero.showsMenu());
    setFilters(false, true, false, true);
    EXPECT_EQ(hero.menuEntries(), (QStringList{"2 · Updates available", "3 · Up to date"}));
    // Hidden here are 2 behind and 3 up to date, so the total counts apps and not the two
    // categories.
    EXPECT_EQ(hero.hiddenCount(), 5);
    setFilters(true, true, false, true);
    EXPECT_EQ(hero.menuEntries(), QStringList{"3 · Up to date"});
}

TEST_F(InventoryPage, ASwitchSetInSettingsReachesThePageAtOnce)
{
    // No event loop runs between a write and its check, so the page must emit in the course of the
    // write itself. The second key has nothing to do with the page and must leave the count at 1.
    QSignalSpy changed(&page, &InventoryPagePresenter::changed);
    defaults.setBool(QStringLiteral("showInventoryUpToDate"), false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(page.visibleCount(), 3);
    defaults.setBool(QStringLiteral("somethingElse"), false);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(InventoryPage, ShowingUnsupportedAppsRevealsThemEvenWhileTheirCategoryIsHidden)
{
    // Zed comes first in the list, but the row to scroll to is that of com.n1, which is Alpha.
    list({notTracked("com.n2", "Zed"), behind("com.b1"), notTracked("com.n1", "Alpha")});
    setFilters(true, false, true, true);
    page.showNotSupported();
    EXPECT_EQ(model->revealedIDs(), (QSet<QString>{"com.n1", "com.n2"}));
    EXPECT_EQ(model->revealScrollID(), QStringLiteral("a:not tracked:com.n1"));
}

TEST_F(InventoryPage, ManagingFiltersOpensSettingsAtAppearanceEveryTime)
{
    for (int time = 1; time <= 2; ++time) {
        // Put back to another tab on each pass, so the second call has to write "appearance" again
        // and cannot pass on what the first one left.
        defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("updates"));
        page.manageFilters();
        EXPECT_EQ(defaults.stringValue(QStringLiteral("settings.tab")), QStringLiteral("appearance"));
        EXPECT_EQ(settingsOpened, time);
    }
}

} // namespace
} // namespace quillmoss::test
