/*
 * Draws the Ignored and Apps pages from QML and checks what appears on them for a given model. A
 * test fills the model, makes a presenter, passes it to show(), and then searches the resulting
 * item tree by object name or type. After a change to the model or the list it renders again
 * before looking, and clicks are sent either as mouse events or by invoking the item's signal.
 */
#include "FoundationHarness.h"
#include "InventoryFixture.h"
#include "ui/pages/IgnoredPagePresenter.h"
#include "ui/pages/InventoryPagePresenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace quillmoss::test {
namespace {

// The Apps and Ignored pages drawn whole over a real model, each in a scrolling area like the
// window's page column, so a page's end is reached by scrolling to it.
class SetAsidePagesQml : public InventoryFixture
{
protected:
    // `page` is a QML type name that is pasted into the source below. The result is null when the
    // item could not be made, so callers assert on it first. Callers declare the presenter before
    // the returned item, so that the item is destroyed first.
    std::unique_ptr<QQuickItem> show(const QByteArray &page, const QVariantMap &properties)
    {
        QQmlComponent component(&harness.engine);
        // The page is made with its presenter; the rest is handed to it after.
        component.setData("import Quillmoss.Pages\nimport QtQuick\n"
                          "Flickable { id: area; width: 900; height: 700; contentHeight: page.height\n"
                          "  required property QtObject presenter\n  property alias page: page\n  "
                              + page + " { id: page; width: 860; presenter: area.presenter } }",
                          QUrl());
        // The presenter is a required property, so it has to be there at creation; setting it
        // afterwards would be too late.
        std::unique_ptr<QQuickItem> area =
            FoundationHarness::createItem(component, {{QStringLiteral("presenter"), properties.value("presenter")}});
        if (!area)
            return area;
        // The returned item is the scrolling area. Properties such as `list` belong to the page
        // inside it, which the alias gives access to.
        QObject *made = area->property("page").value<QObject *>();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (it.key() != QLatin1String("presenter"))
                made->setProperty(it.key().toUtf8(), it.value());
        }
        harness.render(*area);
        return area;
    }

    static QList<QQuickItem *> named(QQuickItem &root, const QString &name)
    {
        // The search follows visual children and goes on below matches and hidden items alike. An
        // item counts as visible only if its ancestors are too, so anything inside a hidden parent
        // is left out.
        QList<QQuickItem *> found;
        for (QQuickItem *child : root.childItems()) {
            if (child->objectName() == name && child->isVisible())
                found.append(child);
            found += named(*child, name);
        }
        return found;
    }

    // What the Apps page's list shows in place of its rows, or null.
    static QQuickItem *emptyState(QQuickItem &area)
    {
        // Null covers several cases: no visible slot, more than one slot, or a slot that holds no
        // item at the moment.
        const QList<QQuickItem *> slot = named(area, QStringLiteral("inventoryEmpty"));
        return slot.size() == 1 ? slot.first()->property("item").value<QQuickItem *>() : nullptr;
    }

    static int countOf(QQuickItem &root, const char *type)
    {
        int count = 0;
        for (QQuickItem *child : root.childItems()) {
            // The class name of a type defined in QML carries a generated suffix, so only its
            // beginning is compared. Unlike named(), this counts hidden items as well.
            if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String(type)))
                ++count;
            count += countOf(*child, type);
        }
        return count;
    }

    void ignoreMany(int count)
    {
        QList<AppRecord> records;
        SelectionPort::IdSet ids;
        for (int i = 1; i <= count; ++i) {
            const QString id = QStringLiteral("com.app%1").arg(i);
            // The number is padded to two digits, giving "App 01" to "App 30", so the names sort
            // in the same order as the numbers. The id is not padded: "com.app1".
            records.append(upToDate(id, QStringLiteral("App %1").arg(i, 2, 10, QChar(u'0'))));
            ids.insert(id);
        }
        list(records);
        model->setIgnoredIDs(ids);
    }

    // Converting to a plain QObject pointer gives the variant the type that the QML property
    // expects, whatever the presenter's own class is.
    static QVariant object(QObject *object) { return QVariant::fromValue(object); }

    FoundationHarness harness;
};

TEST_F(SetAsidePagesQml, IgnoredPageShowsWhatWasSetAsideInItsPlace)
{
    AppRecord skipped = behind(QStringLiteral("com.skipped"), QStringLiteral("Skipper"));
    list({skipped, upToDate(QStringLiteral("com.quiet"), QStringLiteral("Quiet"))});
    IgnoredPagePresenter page{*model, selection};
    auto area = show("IgnoredPage", {{QStringLiteral("presenter"), object(&page)}});
    ASSERT_TRUE(area) << describe(harness.warnings).toStdString();

    struct Case {
        const char *what;
        std::function<void()> change;
        int empty, skippedCard, ignoredCard;
    };
    // The cases run in order on one page, and each builds on the state the last one left. The skip
    // from the second is still there in the third, and the fourth takes it away while the ignored
    // app stays.
    const Case cases[] = {
        {"nothing set aside", [] {}, 1, 0, 0},
        {"only a skipped version", [&] { model->skipVersion(skipped); }, 0, 1, 0},
        {"an ignored app too", [&] { model->setIgnoredIDs({QStringLiteral("com.quiet")}); }, 0, 1, 1},
        {"only the ignored app", [&] { page.stopSkipping(QStringLiteral("com.skipped")); }, 0, 0, 1},
    };
    for (const Case &c : cases) {
        c.change();
        harness.render(*area);
        EXPECT_EQ(named(*area, QStringLiteral("emptyState")).size(), c.empty) << c.what;
        EXPECT_EQ(named(*area, QStringLiteral("skippedVersions")).size(), c.skippedCard) << c.what;
        EXPECT_EQ(named(*area, QStringLiteral("ignoredCard")).size(), c.ignoredCard) << c.what;
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(SetAsidePagesQml, IgnoredPageGrowsAsItsEndIsReachedAndItsBoxSelectsUnlistedApps)
{
    ignoreMany(30);
    IgnoredPagePresenter page{*model, selection};
    auto area = show("IgnoredPage", {{QStringLiteral("presenter"), object(&page)}});
    ASSERT_TRUE(area) << describe(harness.warnings).toStdString();
    // Only the first page of 14 rows is built on opening, although 30 apps are ignored.
    EXPECT_EQ(countOf(*area, "IgnoredRow"), 14);

    auto *flickable = area.get();
    for (const int expected : {28, 30}) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The end is worked out afresh on each poll, because the content gets taller as
                // rows are added and an earlier end would then fall short.
                flickable->setProperty("contentY", flickable->property("contentHeight").toReal() - flickable->height());
                return countOf(*area, "IgnoredRow") == expected;
            },
            2000))
            << countOf(*area, "IgnoredRow") << " rows, not " << expected;
    }

    ignoreMany(30);
    IgnoredPagePresenter fresh{*model, selection};
    // The old view goes before the new one is made, while the presenter it draws from is still
    // alive.
    area.reset();
    auto again = show("IgnoredPage", {{QStringLiteral("presenter"), object(&fresh)}});
    ASSERT_TRUE(again) << describe(harness.warnings).toStdString();
    const QList<QQuickItem *> box = named(*again, QStringLiteral("selectAll"));
    ASSERT_EQ(box.size(), 1);
    // The click needs a position in the window, so the middle of the box is mapped from the box's
    // own coordinates to the scene.
    QTest::mouseClick(again->window(), Qt::LeftButton, {},
                      box.first()->mapToScene(QPointF(box.first()->width() / 2, box.first()->height() / 2)).toPoint());
    // This page has just been opened and not scrolled, yet all 30 ids are selected: the box works
    // from the ignored apps, not from the rows built so far.
    EXPECT_EQ(selected.size(), 30);
    EXPECT_TRUE(box.first()->property("checked").toBool());
}

TEST_F(SetAsidePagesQml, AppsPageSaysWhyItsListIsEmpty)
{
    list({behind(QStringLiteral("com.cafe"), QStringLiteral("Cafe"))});
    InventoryPagePresenter page{*model, defaults, [this] { ++settingsOpened; }};
    auto inventory = makeList();
    auto area = show("InventoryPage",
                     {{QStringLiteral("presenter"), object(&page)}, {QStringLiteral("list"), object(inventory.get())}});
    ASSERT_TRUE(area) << describe(harness.warnings).toStdString();
    // One app is listed and nothing filters it out, so no empty state may be shown. This is the
    // baseline for the two cases below.
    EXPECT_EQ(emptyState(*area), nullptr);

    // The space at the end is deliberate: the title has to quote the query exactly as typed. An
    // unmatched search also offers no action.
    inventory->setQuery(QStringLiteral("zzz "));
    harness.render(*area);
    QQuickItem *state = emptyState(*area);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->property("title").toString(), QStringLiteral("No app called “zzz ”."));
    EXPECT_TRUE(state->property("actionTitle").toString().isEmpty());

    // The query is cleared first, so the empty list that follows can only be due to the filters.
    inventory->setQuery({});
    setFilters(false, false, false, false);
    harness.render(*area);
    state = emptyState(*area);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->property("title").toString(), QStringLiteral("No categories shown."));
    // Invoking the signal stands in for pressing the action. It must run the presenter's callback
    // once and store which settings tab to show.
    QMetaObject::invokeMethod(state, "activated");
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settings.tab")), QStringLiteral("appearance"));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// A click on an app's row reaches the page, and a click on a section's header folds it: both
// are handed what they answer to only once the list has taken them in.
TEST_F(SetAsidePagesQml, AppsPageRowsSelectAndHeadersFold)
{
    list({behind(QStringLiteral("com.cafe"), QStringLiteral("Cafe"))});
    InventoryPagePresenter page{*model, defaults, [] {}};
    auto inventory = makeList();
    auto area = show("InventoryPage",
                     {{QStringLiteral("presenter"), object(&page)}, {QStringLiteral("list"), object(inventory.get())}});
    ASSERT_TRUE(area) << describe(harness.warnings).toStdString();
    QObject *made = area->property("page").value<QObject *>();
    // The page is known here only as a QObject, so its signal has to be named by string. This spy
    // also hides the fixture's own `selected`, the set used in the test of the select-all box.
    QSignalSpy selected(made, SIGNAL(select(QString)));
    const QList<QQuickItem *> rows = named(*area, QStringLiteral("rowButton"));
    ASSERT_EQ(rows.size(), 1);
    QMetaObject::invokeMethod(rows.first(), "clicked");
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().first().toString(), QStringLiteral("com.cafe"));

    const QList<QQuickItem *> folds = named(*area, QStringLiteral("foldButton"));
    ASSERT_FALSE(folds.isEmpty());
    QMetaObject::invokeMethod(folds.first(), "clicked");
    harness.render(*area);
    // named() sees only visible items, so the check holds whether folding hides the rows or
    // removes them.
    EXPECT_TRUE(named(*area, QStringLiteral("rowButton")).isEmpty()) << "the section did not fold";
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
