/*
 * Checks the inventory list model: which sections and apps become rows, how they are ordered,
 * paged, searched, revealed and selected, and which signals views get. A test lists records and
 * writes defaults, makes a list and, where stored order or collapsed sections matter, calls
 * loadStoredState before reading rows by id. Row ids have the form "h:section" for headers and
 * "a:section:app" for apps, and lookups and expectations are built on them. Later tests keep a
 * mirror of the rows from signals alone and compare it with the model after each change.
 */
#include "InventoryFixture.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include <functional>

namespace quillmoss::test {
namespace {

// Adds ways to read rows by id and ready-made sets of records to the fixture.
class InventoryList : public InventoryFixture
{
protected:
    // The ids of the built rows, in order.
    static QStringList builtIDs(const InventoryListModel &list)
    {
        QStringList ids;
        // rowCount covers the rows built so far, so with more than one page this is shorter than
        // the whole inventory.
        for (int i = 0; i < list.rowCount(); ++i)
            ids.append(list.data(list.index(i), InventoryListModel::RowIdRole).toString());
        return ids;
    }

    static QStringList headerIDs(const InventoryListModel &list)
    {
        QStringList ids;
        for (const InventoryRows::Row &row : list.rows())
            if (row.isHeader)
                ids.append(row.id);
        return ids;
    }

    static QVariant roleOf(const InventoryListModel &list, const QString &rowId, int role)
    {
        // Meant for rows that are built: indexOf gives -1 for others, which makes an invalid
        // index, so a false or empty answer says something only when the row exists.
        return list.data(list.index(list.indexOf(rowId)), role);
    }

    // `count` up-to-date apps named "App 01"… so they sort as numbered.
    void listMany(int count)
    {
        QList<AppRecord> records;
        for (int i = 1; i <= count; ++i)
            records.append(
                upToDate(QStringLiteral("com.app%1").arg(i), QStringLiteral("App %1").arg(i, 2, 10, QChar(u'0'))));
        list(records);
    }

    void listEverySection()
    {
        // One app for each of the four sections and a fifth that is ignored. It would otherwise
        // fall under "up to date", so its absence can be told by its id.
        list({behind("com.b", "Bee"), notTracked("com.n", "Nut"), upToDate("com.u", "Urn"),
              selfUpdating("com.s", "Sun"), upToDate("com.ig", "Ignored One")});
        model->setIgnoredIDs({QStringLiteral("com.ig")});
    }
};

TEST_F(InventoryList, StoredOrderKeepsKnownNamesAndAppendsTheMissing)
{
    listEverySection();
    struct Case {
        std::optional<PropertyValue> stored;
        QStringList headers;
    };
    // The unknown name "ignored" is dropped and the two missing sections follow in default order.
    // A bare string is no list, and a single number among the strings rejects the whole array;
    // otherwise "up to date" would lead in the third case.
    const Case cases[] = {
        {PropertyValue(
             PropertyValue::Array{PropertyValue("updates itself"), PropertyValue("ignored"), PropertyValue("behind")}),
         {"h:updates itself", "h:behind", "h:not tracked", "h:up to date"}},
        {PropertyValue("behind"), {"h:behind", "h:not tracked", "h:up to date", "h:updates itself"}},
        {PropertyValue(PropertyValue::Array{PropertyValue("up to date"), PropertyValue(3)}),
         {"h:behind", "h:not tracked", "h:up to date", "h:updates itself"}},
        {std::nullopt, {"h:behind", "h:not tracked", "h:up to date", "h:updates itself"}},
    };
    // The cases share one set of defaults, so the case without a value has to remove what the one
    // before it stored.
    for (const Case &c : cases) {
        if (c.stored)
            defaults.setValue(QStringLiteral("inventorySectionOrder"), *c.stored);
        else
            defaults.remove(QStringLiteral("inventorySectionOrder"));
        const auto list = makeList();
        list->loadStoredState();
        EXPECT_EQ(headerIDs(*list), c.headers);
    }
}

TEST_F(InventoryList, ACollapsedListThatIsNoArrayOfStringsReadsEmpty)
{
    listEverySection();
    // "up to date" is a section that can be collapsed, but the boolean beside it makes the whole
    // value unreadable. The section therefore stays open and its app has a row.
    defaults.setValue(QStringLiteral("collapsedInventorySections"),
                      PropertyValue(PropertyValue::Array{PropertyValue("up to date"), PropertyValue(true)}));
    auto list = makeList();
    list->loadStoredState();
    EXPECT_TRUE(list->collapsedSections().isEmpty());
    EXPECT_GE(list->indexOf(QStringLiteral("a:up to date:com.u")), 0);
}

TEST_F(InventoryList, RowsCarryTheRevealIdFormAndSectionEnds)
{
    list({behind("com.b1", "Alpha"), behind("com.b2", "Beta"), upToDate("com.u", "Urn")});
    const auto inventory = makeList();
    EXPECT_EQ(builtIDs(*inventory),
              (QStringList{"h:behind", "a:behind:com.b1", "a:behind:com.b2", "h:up to date", "a:up to date:com.u"}));
    // The rule parts an app from the next one in its section, so Alpha has it and Beta, the last,
    // does not.
    EXPECT_TRUE(roleOf(*inventory, "a:behind:com.b1", InventoryListModel::ShowsRuleRole).toBool());
    EXPECT_FALSE(roleOf(*inventory, "a:behind:com.b2", InventoryListModel::ShowsRuleRole).toBool());
    EXPECT_TRUE(roleOf(*inventory, "h:behind", InventoryListModel::FirstRole).toBool());
    EXPECT_TRUE(roleOf(*inventory, "h:up to date", InventoryListModel::LastRole).toBool());
    EXPECT_EQ(roleOf(*inventory, "h:behind", InventoryListModel::CountRole).toInt(), 2);
    // The section that can't be collapsed shows its plain title.
    EXPECT_FALSE(roleOf(*inventory, "h:behind", InventoryListModel::CollapsibleRole).toBool());
    EXPECT_TRUE(roleOf(*inventory, "h:up to date", InventoryListModel::CollapsibleRole).toBool());
}

TEST_F(InventoryList, CollapsingStoresTheSetAndALastCollapsedSectionDropsItsRule)
{
    list({behind("com.b"), upToDate("com.u")});
    auto inventory = makeList();
    // No loadStoredState is needed before a toggle: the toggle changes the rows and writes the
    // collapsed set at once.
    inventory->toggleCollapsed(QStringLiteral("up to date"));
    EXPECT_EQ(builtIDs(*inventory), (QStringList{"h:behind", "a:behind:com.b", "h:up to date"}));
    // With its apps gone, this header is the last row of the list and has nothing below to be
    // parted from.
    EXPECT_FALSE(roleOf(*inventory, "h:up to date", InventoryListModel::ShowsRuleRole).toBool());
    EXPECT_TRUE(roleOf(*inventory, "h:up to date", InventoryListModel::NoteRole).toString().isEmpty());
    EXPECT_EQ(InventoryRows::storedStrings(defaults.value(QStringLiteral("collapsedInventorySections"))),
              QStringList{"up to date"});
    // A fresh list reads it back.
    auto again = makeList();
    again->loadStoredState();
    // -1 means there is no row, so the second list has taken the collapsed section from the
    // defaults.
    EXPECT_EQ(again->indexOf(QStringLiteral("a:up to date:com.u")), -1);
}

TEST_F(InventoryList, SearchingOpensEverySectionIgnoresFiltersAndNeverFindsIgnoredApps)
{
    list({upToDate("com.example.cafe", "Cafe"), notTracked("org.coffee", "Café Au Lait"),
          behind("com.example.other", "Other"), upToDate("com.ig.cafe", "Cafe Ignored")});
    model->setIgnoredIDs({QStringLiteral("com.ig.cafe")});
    // Each match has something in its way: Cafe sits in a collapsed section, Café Au Lait in a
    // section whose filter is off, and Cafe Ignored is ignored. A search overrides the first two
    // but not the third.
    defaults.setValue(QStringLiteral("collapsedInventorySections"),
                      PropertyValue(PropertyValue::Array{PropertyValue("up to date")}));
    setFilters(true, false, true, true);
    auto inventory = makeList();
    inventory->loadStoredState();
    inventory->setQuery(QStringLiteral("café"));
    // Matching disregards case and accents, so "café" finds the plain Cafe too. Bee's like, named
    // Other, doesn't match, and its section leaves no header behind.
    EXPECT_EQ(builtIDs(*inventory), (QStringList{"h:not tracked", "a:not tracked:org.coffee", "h:up to date",
                                                 "a:up to date:com.example.cafe"}));
    // A section that a search holds open can't be collapsed until the search ends.
    EXPECT_FALSE(roleOf(*inventory, "h:up to date", InventoryListModel::CollapsibleRole).toBool());
    // By bundle id too.
    inventory->setQuery(QStringLiteral("EXAMPLE.O"));
    // The letter after the dot decides: com.example.other matches and com.example.cafe does not.
    EXPECT_EQ(builtIDs(*inventory), (QStringList{"h:behind", "a:behind:com.example.other"}));
}

TEST_F(InventoryList, EmptyStatesEchoTheQueryAsTyped)
{
    list({behind("com.b")});
    auto inventory = makeList();
    // The spaces around the text must come back in the title, though a query of spaces alone is
    // treated as no search.
    inventory->setQuery(QStringLiteral("  zzz "));
    EXPECT_EQ(inventory->emptyState(), QStringLiteral("search"));
    EXPECT_EQ(inventory->emptyTitle(), QStringLiteral("No app called “  zzz ”."));
    EXPECT_TRUE(inventory->emptyActionTitle().isEmpty());

    inventory->setQuery({});
    // The only app is behind and that filter is now off, so no row is left although an app is
    // listed.
    setFilters(false, true, true, true);
    EXPECT_EQ(inventory->emptyState(), QStringLiteral("categories"));
    EXPECT_EQ(inventory->emptyTitle(), QStringLiteral("No categories shown."));
    EXPECT_EQ(inventory->emptyActionTitle(), QStringLiteral("Choose categories"));
    // Choosing categories records the tab to open in the defaults and asks for the settings once.
    inventory->chooseCategories();
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settings.tab")), QStringLiteral("appearance"));
    EXPECT_EQ(settingsOpened, 1);

    // With every filter on but no apps at all, the title stays the same.
    list({});
    setFilters(true, true, true, true);
    EXPECT_EQ(inventory->emptyTitle(), QStringLiteral("No categories shown."));
}

TEST_F(InventoryList, AMovePastAHiddenNeighbourChangesNoVisibleOrder)
{
    listEverySection();
    setFilters(true, false, true, true);
    auto inventory = makeList();
    inventory->loadStoredState();
    const QStringList before = headerIDs(*inventory);
    EXPECT_EQ(before, (QStringList{"h:behind", "h:up to date", "h:updates itself"}));
    // The full order is behind, not tracked, up to date, updates itself, and "not tracked" is
    // hidden by its filter. One step up swaps with that hidden neighbour, so the stored order
    // changes while the headers look the same.
    inventory->moveSection(QStringLiteral("up to date"), -1);
    EXPECT_EQ(headerIDs(*inventory), before);
    EXPECT_EQ(inventory->sectionOrder(), (QStringList{"behind", "up to date", "not tracked", "updates itself"}));
    EXPECT_EQ(InventoryRows::storedStrings(defaults.value(QStringLiteral("inventorySectionOrder"))),
              inventory->sectionOrder());
    // The second step passes "behind", which is listed, and now the change can be seen.
    inventory->moveSection(QStringLiteral("up to date"), -1);
    EXPECT_EQ(headerIDs(*inventory), (QStringList{"h:up to date", "h:behind", "h:updates itself"}));
    // Past either end, or an unknown name, nothing moves.
    inventory->moveSection(QStringLiteral("up to date"), -1);
    inventory->moveSection(QStringLiteral("nonsense"), 1);
    EXPECT_EQ(headerIDs(*inventory), (QStringList{"h:up to date", "h:behind", "h:updates itself"}));
    inventory->resetSectionOrder();
    EXPECT_EQ(headerIDs(*inventory), before);
}

TEST_F(InventoryList, MoveItemsAreEnabledByTheListedSectionsAlone)
{
    listEverySection();
    // Hiding "updates itself" makes "up to date" the last listed section. It can't be moved down
    // even though another section follows it in the full order.
    setFilters(true, true, true, false);
    auto inventory = makeList();
    struct Case {
        const char *header;
        bool up, down;
    };
    for (const Case &c :
         {Case{"h:behind", false, true}, Case{"h:not tracked", true, true}, Case{"h:up to date", true, false}}) {
        EXPECT_EQ(roleOf(*inventory, c.header, InventoryListModel::CanMoveUpRole).toBool(), c.up) << c.header;
        EXPECT_EQ(roleOf(*inventory, c.header, InventoryListModel::CanMoveDownRole).toBool(), c.down) << c.header;
    }
}

TEST_F(InventoryList, RowsAreBuiltFourteenAtATimeAndAQueryStartsOver)
{
    listMany(40);
    auto inventory = makeList();
    // 40 apps and one header make 41 rows, of which the first page builds 14.
    EXPECT_EQ(inventory->totalRows(), 41);
    EXPECT_EQ(inventory->rowCount(), 14);
    inventory->showMore();
    EXPECT_EQ(inventory->rowCount(), 28);
    // Spaces are no search: the paging stays.
    inventory->setQuery(QStringLiteral("  \n"));
    EXPECT_EQ(inventory->rowCount(), 28);
    EXPECT_EQ(inventory->totalRows(), 41);
    // Every app matches, so the drop from 28 to 14 comes from the new query alone and not from
    // fewer results.
    inventory->setQuery(QStringLiteral("App"));
    EXPECT_EQ(inventory->rowCount(), 14);
    // 14 grows to 28, then to 41 because 42 is capped, and the third call has nothing left to add.
    inventory->showMore();
    inventory->showMore();
    inventory->showMore();
    EXPECT_EQ(inventory->rowCount(), 41);
    EXPECT_FALSE(inventory->hasMore());
}

TEST_F(InventoryList, ARevealBuildsEveryRowAndOpensItsSectionsWithoutStoringThat)
{
    listMany(40);
    // The added app opens a section above the long one, which shifts the revealed row by two
    // places.
    list(model->records() + QList<AppRecord>{behind("com.b", "Bee")});
    defaults.setValue(QStringLiteral("collapsedInventorySections"),
                      PropertyValue(PropertyValue::Array{PropertyValue("up to date")}));
    auto inventory = makeList();
    inventory->loadStoredState();
    // The search, the collapsed section and the paging would each keep App 39 from being reached,
    // so the reveal has to undo all three.
    inventory->setQuery(QStringLiteral("App 3"));
    model->reveal({QStringLiteral("com.app39")});
    EXPECT_TRUE(inventory->query().isEmpty());
    // 41 apps and two headers, all built at once.
    EXPECT_EQ(inventory->rowCount(), 43);
    // The header, Bee and the second header take 0 to 2, so App 01 is at 3 and App 39 at 3 + 38 =
    // 41.
    EXPECT_EQ(inventory->indexOf(QStringLiteral("a:up to date:com.app39")), 41);
    // The section is opened only for the reveal, so the user's stored choice still has it
    // collapsed.
    EXPECT_EQ(InventoryRows::storedStrings(defaults.value(QStringLiteral("collapsedInventorySections"))),
              QStringList{"up to date"});
    // Once the reveal is over, typing pages again.
    model->setRevealedIDs({});
    inventory->setQuery(QStringLiteral("App"));
    EXPECT_EQ(inventory->rowCount(), 14);
}

TEST_F(InventoryList, ARevealMadeBeforeTheListCameOnScreenIsAnswered)
{
    listMany(30);
    // The reveal happens before there is a list to hear of it, so the list has to look at the
    // model's state and can't rely on the signal. 30 apps and a header give the 31 rows.
    model->reveal({QStringLiteral("com.app30")});
    auto inventory = makeList();
    inventory->loadStoredState();
    EXPECT_EQ(inventory->rowCount(), 31);
}

TEST_F(InventoryList, EscapeClearsTheSelectionUnlessTheSearchFieldHoldsTextAndFocus)
{
    list({behind("com.b")});
    auto inventory = makeList();
    struct Case {
        bool selection;
        const char *query;
        bool focused;
        bool clears;
    };
    // Escape clears when something is selected, unless the focused field holds text. A single
    // space counts as text here although it is no search, while a focused but empty field gives
    // Escape up. The unfocused "x" shows that a selection outlasts a search.
    const Case cases[] = {
        {false, "", false, false}, {true, "", false, true},  {true, "", true, true},
        {true, "x", false, true},  {true, "x", true, false}, {true, " ", true, false},
    };
    for (const Case &c : cases) {
        // Both the selection and the query carry over between cases, so each case sets them
        // afresh.
        select(c.selection ? SelectionPort::IdSet{QStringLiteral("com.b")} : SelectionPort::IdSet{});
        inventory->setQuery(QString::fromUtf8(c.query));
        inventory->setSearchFocused(c.focused);
        EXPECT_EQ(inventory->escapeClears(), c.clears) << c.selection << " '" << c.query << "' " << c.focused;
    }
    inventory->clearSelection();
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(InventoryList, SelectionIsPrunedWhenTheSetOfIdsChangesNotOnlyItsCount)
{
    list({behind("com.a"), behind("com.b")});
    auto inventory = makeList();
    select({QStringLiteral("com.a"), QStringLiteral("com.b")});
    // Set up after the selection is made, so it counts only what the rescans cause.
    QSignalSpy changes(&selection, &SelectionPort::changed);
    // The same ids again: untouched.
    list({behind("com.a"), upToDate("com.b")});
    EXPECT_EQ(changes.count(), 0);
    // A rescan swaps one app for another at the same count.
    list({behind("com.a"), behind("com.c")});
    EXPECT_EQ(selected, SelectionPort::IdSet{QStringLiteral("com.a")});
    list({behind("com.c")});
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(InventoryList, SectionSelectionTakesTheListedAppsOfTheSection)
{
    list({upToDate("com.a", "Alpha"), upToDate("com.b", "Beta"), behind("com.c")});
    auto inventory = makeList();
    // Collapsing takes away the rows but not the apps, so the section's header still selects both
    // of them.
    inventory->toggleCollapsed(QStringLiteral("up to date"));
    inventory->toggleSectionSelection(QStringLiteral("up to date"));
    EXPECT_EQ(selected, (SelectionPort::IdSet{"com.a", "com.b"}));
    EXPECT_TRUE(roleOf(*inventory, "h:up to date", InventoryListModel::TickedRole).toBool());
    // With the whole section selected, the same call takes it out again.
    inventory->toggleSectionSelection(QStringLiteral("up to date"));
    EXPECT_TRUE(selected.isEmpty());
    // While searching, only the apps found take part.
    inventory->setQuery(QStringLiteral("Beta"));
    // Only Beta is listed under this query, so Alpha stays out although it belongs to the section.
    inventory->toggleSectionSelection(QStringLiteral("up to date"));
    EXPECT_EQ(selected, SelectionPort::IdSet{QStringLiteral("com.b")});
    inventory->toggleSelection(QStringLiteral("com.c"));
    EXPECT_EQ(selected, (SelectionPort::IdSet{"com.b", "com.c"}));
}

TEST_F(InventoryList, TheFocusSearchActionAsksTheViewForFocus)
{
    auto inventory = makeList();
    QSignalSpy asked(inventory.get(), &InventoryListModel::focusSearchRequested);
    // The model can't focus a field itself; it emits a request that the view is to answer.
    inventory->focusSearch();
    EXPECT_EQ(asked.count(), 1);
}

} // namespace
} // namespace quillmoss::test

namespace quillmoss::test {
namespace {

// The rows a view knows, kept only from what the list tells it, as a ListView keeps them.
class RowMirror
{
public:
    // The connections have no context object and so last as long as the list does. The list must
    // not change once the mirror is gone; the test declares the mirror after the list and destroys
    // it first. The rows already there are read once at the end.
    explicit RowMirror(InventoryListModel &list)
        : m_list(list)
    {
        QObject::connect(&list, &QAbstractItemModel::modelReset, [this] {
            ++resets;
            m_ids = built();
        });
        // Both ends are included, so rows 2 to 4 mean removing 4 - 2 + 1 = 3 ids.
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) { m_ids.remove(first, last - first + 1); });
        // The list already holds the new rows when this signal arrives, so their ids can be read.
        // Going upwards keeps each insert at its final place: row 2 goes in before row 3 is put
        // behind it.
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            for (int at = first; at <= last; ++at)
                m_ids.insert(at, m_list.data(m_list.index(at), InventoryListModel::RowIdRole).toString());
        });
        m_ids = built();
    }

    const QStringList &ids() const { return m_ids; }
    int resets = 0;

private:
    QStringList built() const
    {
        QStringList ids;
        for (int at = 0; at < m_list.rowCount(); ++at)
            ids.append(m_list.data(m_list.index(at), InventoryListModel::RowIdRole).toString());
        return ids;
    }

    // Asked for rows only on a reset or an insert; an update the list fails to announce therefore
    // leaves the mirror out of step, which is what the test looks for.
    InventoryListModel &m_list;
    QStringList m_ids;
};

TEST_F(InventoryList, ViewsFollowEveryChangeRowByRowAndOnlyAReorderStartsOver)
{
    listMany(20);
    list(model->records() + QList<AppRecord>{behind("com.b", "Bee"), notTracked("com.n", "Nut")});
    auto inventory = makeList();
    inventory->loadStoredState();
    // Checks the model's signals against its contents on every change and aborts at the first
    // contradiction.
    QAbstractItemModelTester tester(inventory.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    RowMirror mirror(*inventory);
    QSignalSpy removed(inventory.get(), &QAbstractItemModel::rowsRemoved);

    inventory->toggleCollapsed(QStringLiteral("not tracked"));
    // A collapse is announced as one removed range, not as several signals or a reset.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(mirror.ids(), builtIDs(*inventory));
    EXPECT_EQ(roleOf(*inventory, "h:not tracked", InventoryListModel::CollapsedRole).toBool(), true);

    // The steps run in this order, each on the state the last one left. The first one reopens the
    // section collapsed above, and a change missed at any step would show in the comparison right
    // after it.
    const std::function<void()> steps[] = {
        [&] { inventory->toggleCollapsed(QStringLiteral("not tracked")); },
        [&] { inventory->showMore(); },
        [&] { inventory->setQuery(QStringLiteral("App 1")); },
        [&] { inventory->setQuery(QStringLiteral("App")); },
        [&] { inventory->setQuery({}); },
        [&] { inventory->toggleCollapsed(QStringLiteral("up to date")); },
        // A rescan moves one app to another section and swaps another for a new one.
        [&] {
            QList<AppRecord> records = model->records();
            // App 02 comes back as an app that is behind while Bee leaves, so the "behind" section
            // still counts one app but holds a different one.
            records.removeIf([](const AppRecord &r) { return r.id() == u"com.app2" || r.id() == u"com.b"; });
            records.append({behind("com.app2", "App 02"), upToDate("com.new", "Newcomer")});
            list(records);
        },
        [&] { model->reveal({QStringLiteral("com.app20")}); },
        [&] { model->setRevealedIDs({}); },
        [&] { inventory->setQuery(QStringLiteral("  ")); },
    };
    for (const auto &step : steps) {
        step();
        EXPECT_EQ(mirror.ids(), builtIDs(*inventory));
    }
    // Counted over the collapse above and all the steps, since a single reset would make a view
    // throw away its rows and start again.
    EXPECT_EQ(mirror.resets, 0);

    // Swapping whole sections is the one change here announced as a reset, after which the mirror
    // reads everything anew.
    inventory->moveSection(QStringLiteral("behind"), 1);
    EXPECT_EQ(mirror.resets, 1);
    EXPECT_EQ(mirror.ids(), builtIDs(*inventory));
}

TEST_F(InventoryList, ARescanGivesKeptRowsPresentersOfTheirNewRecords)
{
    list({behind("com.b", "Bee"), upToDate("com.u", "Urn")});
    auto inventory = makeList();
    inventory->loadStoredState();
    // Asks the model again on each call, so it returns whichever presenter the row has at that
    // moment.
    auto presenterOf = [&] {
        return qobject_cast<InventoryRowPresenter *>(
            roleOf(*inventory, "a:up to date:com.u", InventoryListModel::PresenterRole).value<QObject *>());
    };
    // A QPointer turns null if the rescan deletes the presenter. A plain pointer could by chance
    // equal the address of the new one and fail the comparison below.
    QPointer<InventoryRowPresenter> before = presenterOf();
    ASSERT_TRUE(before);
    // A search keeps the records: the row keeps its presenter.
    inventory->setQuery(QStringLiteral("u"));
    inventory->setQuery({});
    EXPECT_EQ(presenterOf(), before.data());
    // Same id and section with a new name: the row stays, but its presenter was made from the old
    // record and has to be replaced for the new name to show.
    list({behind("com.b", "Bee"), upToDate("com.u", "Urn Renamed")});
    InventoryRowPresenter *after = presenterOf();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.data());
    EXPECT_EQ(after->property("displayName").toString(), QStringLiteral("Urn Renamed"));
}

} // namespace
} // namespace quillmoss::test
