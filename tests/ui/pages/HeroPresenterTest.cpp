/*
 * Drives two header presenters through their setters and reads the derived strings and flags back,
 * with no view involved. The plain presenter is checked for which line it shows, how it separates
 * parts and when it signals; the inventory one for how counts and hidden categories turn into
 * wording. Parts and categories go in as variant maps, the shape the two small builders produce.
 * Tests that compare counted wording create a FoundationHarness before the presenter, while those
 * that look at flags do without it.
 */
#include "ui/pages/HeroPresenter.h"
#include "FoundationHarness.h"
#include "ui/pages/InventoryHeroPresenter.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

QVariantMap part(const char *text, bool isLink)
{
    // The key spellings are the contract with setParts: they come back as text and isLink of a
    // HeroLineEntry.
    return {{QStringLiteral("text"), QString::fromUtf8(text)}, {QStringLiteral("isLink"), isLink}};
}

QVariantMap category(const char *name, int count)
{
    // The count feeds hiddenCount, so 4 and 1 read back as 5, and the name reappears unchanged in
    // the menu entry.
    return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("count"), count}};
}

} // namespace

TEST(HeroPresenter, PartsReplaceTheSublineOnScreenButNotForAssistiveTechnology)
{
    // The four combinations of the two inputs. In "both" the subline is hidden on screen, yet
    // accessibleValue still has to return "3 updates".
    struct Case {
        const char *what;
        QString subline;
        QVariantList parts;
        bool showsParts;
        bool showsSubline;
    } const cases[] = {
        {"both", QStringLiteral("3 updates"), {part("Last checked", false)}, true, false},
        {"subline only", QStringLiteral("3 updates"), {}, false, true},
        {"parts only", QString(), {part("Last checked", false)}, true, false},
        {"neither", QString(), {}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new presenter for each case, so an earlier subline or part list cannot carry over.
        HeroPresenter hero;
        hero.setLead(QStringLiteral("Everything"));
        hero.setScribbled(QStringLiteral("up to date."));
        hero.setSubline(c.subline);
        hero.setParts(c.parts);
        EXPECT_EQ(hero.showsParts(), c.showsParts);
        EXPECT_EQ(hero.showsSubline(), c.showsSubline);
        // The two halves of the title are joined by one space into a single name.
        EXPECT_EQ(hero.accessibleName(), QStringLiteral("Everything up to date."));
        EXPECT_EQ(hero.accessibleValue(), c.subline);
        // Only parts can hold links, which must stay reachable.
        EXPECT_EQ(hero.property("childrenAccessible").toBool(), c.showsParts);
    }
}

TEST(HeroPresenter, DotsStandOnlyBetweenParts)
{
    HeroPresenter hero;
    hero.setParts({part("Solo", true)});
    ASSERT_EQ(hero.lineEntries().size(), 1);
    // A dot belongs to the entry it precedes, so the first entry has none, and a single part gives
    // a line without dots.
    EXPECT_FALSE(hero.lineEntries()[0].dotBefore);

    // This replaces the solo part rather than adding to it: three entries follow, not four.
    hero.setParts({part("2 updates", false), part("<b>Review</b>", true), part("Skipped", false)});
    const QList<HeroLineEntry> entries = hero.lineEntries();
    ASSERT_EQ(entries.size(), 3);
    const bool dots[] = {false, true, true};
    const bool links[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].dotBefore, dots[i]) << i;
        EXPECT_EQ(entries[i].isLink, links[i]) << i;
    }
    // The markup comes back as typed, neither stripped nor escaped by the presenter.
    EXPECT_EQ(entries[1].text, QStringLiteral("<b>Review</b>"));
    // The line's model holds the same rows, for the view.
    const auto *model = static_cast<const RowListModel<HeroLineEntry> *>(hero.lineEntryModel());
    // The static cast above is unchecked, so lineEntryModel must really return this row model type
    // for the comparison to mean anything.
    EXPECT_EQ(model->rows(), entries);
}

TEST(HeroPresenter, SignalsOnlyWhenAnInputChanges)
{
    HeroPresenter hero;
    int changes = 0;
    QObject::connect(&hero, &HeroPresenter::changed, [&] { ++changes; });
    hero.setSubline(QStringLiteral("x"));
    hero.setSubline(QStringLiteral("x"));
    hero.setParts({part("a", false)});
    hero.setParts({part("a", false)});
    // Four calls but two changes: each repeat carries an equal value, and the second part list
    // counts as equal by content although it is built anew.
    EXPECT_EQ(changes, 2);
}

TEST(InventoryHeroPresenter, CountsReadInTheirSingularAndPluralForms)
{
    test::FoundationHarness harness; // installs the app's catalogue
    InventoryHeroPresenter hero;
    EXPECT_EQ(hero.lead(), QStringLiteral("Every app,"));
    EXPECT_EQ(hero.scribbled(), QStringLiteral("one place."));
    hero.setVisibleCount(1);
    EXPECT_EQ(hero.countText(), QStringLiteral("1 app"));
    hero.setVisibleCount(212);
    EXPECT_EQ(hero.countText(), QStringLiteral("212 apps"));
    hero.setNotSupportedCount(3);
    EXPECT_EQ(hero.notSupportedText(), QStringLiteral("3 can’t update yet"));
}

TEST(InventoryHeroPresenter, LinkAndMenuShowOnlyWithSomethingBehindThem)
{
    InventoryHeroPresenter hero;
    // Visible apps open neither the link nor the menu; each waits for its own input.
    hero.setVisibleCount(40);
    EXPECT_FALSE(hero.showsNotSupported());
    EXPECT_FALSE(hero.showsMenu());
    hero.setNotSupportedCount(1);
    EXPECT_TRUE(hero.showsNotSupported());
    // A category that hides nothing is still a filter the user set.
    hero.setHiddenCategories({category("Games", 0)});
    EXPECT_TRUE(hero.showsMenu());
}

TEST(InventoryHeroPresenter, MenuReadsOneSumEverywhere)
{
    test::FoundationHarness harness;
    InventoryHeroPresenter hero;
    hero.setHiddenCategories({category("Games", 4), category("<b>Developer</b> tools", 1)});
    // 4 + 1 = 5, and the label and the tooltip below must show that same sum.
    EXPECT_EQ(hero.hiddenCount(), 5);
    EXPECT_EQ(hero.menuLabel(), QStringLiteral("Filtered 5"));
    EXPECT_EQ(hero.menuTooltip(), QStringLiteral("5 apps hidden by category filters"));
    EXPECT_EQ(hero.menuAccessibleName(), QStringLiteral("Filtered apps"));
    EXPECT_EQ(hero.menuHeading(), QStringLiteral("Hidden by category filters"));
    // Entries keep the order they were given in, with the count ahead of the name.
    EXPECT_EQ(hero.menuEntries(),
              (QStringList{QStringLiteral("4 · Games"), QStringLiteral("1 · <b>Developer</b> tools")}));
    EXPECT_EQ(hero.manageFiltersTitle(), QStringLiteral("Manage filters"));

    // The new list replaces the old one, so the sum is 1 and not 6, which also brings out the
    // singular.
    hero.setHiddenCategories({category("Games", 1)});
    EXPECT_EQ(hero.menuTooltip(), QStringLiteral("1 app hidden by category filters"));
}
