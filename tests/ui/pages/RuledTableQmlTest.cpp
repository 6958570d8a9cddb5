/*
 * Loads the table's QML pieces over real presenters and checks what a user would see, click, tab
 * to or hear. A test builds records through the fixture, hands a presenter to a view as a
 * property, then sends input or changes the model and reads back the view's properties, the
 * selection or the accessible text. Views are declared after their tables, so they are destroyed
 * first and never outlive their presenter. Many tests end by requiring that the QML engine gave no
 * warnings, which catches broken bindings that no other check would notice.
 */
#include "FoundationHarness.h"
#include "Heard.h"
#include "TableFixture.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTest>

#include <functional>

using namespace quillmoss;
using quillmoss::test::heard;

namespace {

// The table's views over their presenters, in the foundation the app builds.
class RuledTableView : public test::TableFixture
{
protected:
    // Builds one item from a QML snippet, with the imports added in front, and renders it so that
    // it has a window to take input. The properties go in at creation, so a view can have its
    // presenter from the start. The result is null when creation fails, so callers assert on it
    // before use.
    std::unique_ptr<QQuickItem> make(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Pages\nimport QtQuick\n" + qml, QUrl());
        auto item = test::FoundationHarness::createItem(component, properties);
        if (item)
            harness.render(*item);
        return item;
    }

    // Reads a child that the QML type exposes as a property. This is a different lookup from
    // findChild, which goes by object name, and it yields null if the property is absent or holds
    // no item.
    static QQuickItem *child(QQuickItem &item, const char *name) { return item.property(name).value<QQuickItem *>(); }

    // Clicks at a point in the item's own coordinates, or at its centre when x is negative, as in
    // the default. The point is mapped to the scene because the mouse event goes to the window, so
    // whatever lies on top there receives it.
    static void click(QQuickItem &item, QPointF at = {-1, -1})
    {
        if (at.x() < 0)
            at = QPointF(item.width() / 2, item.height() / 2);
        QTest::mouseClick(item.window(), Qt::LeftButton, {}, item.mapToScene(at).toPoint());
    }

    void expectNoWarnings()
    {
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }

    test::FoundationHarness harness;
};

TEST_F(RuledTableView, TheCheckBoxTicksWithoutOpeningTheDetail)
{
    const auto table = makeTable(numbered(2));
    QStringList details;
    QObject::connect(table.get(), &RuledTablePresenter::detailRequested,
                     [&](const AppRecord &record) { details.append(record.id()); });
    const auto row = make("TableRow { width: 760 }",
                          {{"presenter", QVariant::fromValue<QObject *>(table->rowFor(QStringLiteral("app01")))}});
    ASSERT_TRUE(row);

    // The box sits inside a row that is itself clickable, so this checks that the click stops at
    // the box: the row is ticked and no detail is requested.
    QQuickItem *box = child(*row, "checkbox");
    ASSERT_TRUE(box && box->isVisible());
    click(*box);
    EXPECT_EQ(selection, IdSet{"app01"});
    EXPECT_TRUE(box->property("checked").toBool());
    EXPECT_TRUE(details.isEmpty());

    // The chevron and the rest of the row open it.
    click(*child(*row, "chevron"));
    // x = 300 lies in the body of the 760 wide row, away from the controls. With the chevron click
    // this makes two requests for the same app, and the tick must survive both.
    click(*row, {300, row->height() / 2});
    EXPECT_EQ(details, (QStringList{"app01", "app01"}));
    EXPECT_EQ(selection, IdSet{"app01"});
    expectNoWarnings();
}

TEST_F(RuledTableView, TabbingToTheChevronShowsIt)
{
    const auto table = makeTable(numbered(1));
    const auto row = make("TableRow { width: 760 }",
                          {{"presenter", QVariant::fromValue<QObject *>(table->rowFor(QStringLiteral("app00")))}});
    ASSERT_TRUE(row);
    QQuickItem *chevron = child(*row, "chevron");
    // Wherever the test's pointer was left, it is not over this row.
    row->setProperty("hovering", false);
    EXPECT_FALSE(row->property("chevronShown").toBool());

    child(*row, "checkbox")->forceActiveFocus(Qt::TabFocusReason);
    // How many stops lie between the box and the chevron is left open; the limit of six keeps a
    // lost focus from looping forever, and the assertion below then reports it.
    for (int tabs = 0; tabs < 6 && !chevron->hasActiveFocus(); ++tabs)
        QTest::keyClick(row->window(), Qt::Key_Tab);
    ASSERT_TRUE(chevron->hasActiveFocus());
    EXPECT_TRUE(row->property("chevronShown").toBool());
    expectNoWarnings();
}

TEST_F(RuledTableView, TheHighlightTintBeatsHover)
{
    const auto table = makeTable(numbered(1));
    const auto row = make("TableRow { width: 760 }",
                          {{"presenter", QVariant::fromValue<QObject *>(table->rowFor(QStringLiteral("app00")))}});
    ASSERT_TRUE(row);
    // Hover is set directly and stays on, so the second check has both states active at once and
    // shows which one wins.
    row->setProperty("hovering", true);
    EXPECT_EQ(row->property("ground").value<QColor>(), harness.foundation.palette().hover());
    // Only the model is told. The new colour has to travel through the row's presenter to the
    // view.
    model->setHighlightedUpdateID(QStringLiteral("app00"));
    EXPECT_EQ(row->property("ground").value<QColor>(), harness.foundation.palette().accentWash());
}

TEST_F(RuledTableView, NamesAndMessagesArePlainText)
{
    // The same markup serves as the app's name and as its failure message. A QML Text left to
    // detect the format would render it as bold, so both the literal text and the plain format are
    // checked.
    const QString markup = QStringLiteral("<b>x</b>");
    const auto table =
        makeTable({makeRecord(QStringLiteral("app"), QStringLiteral("2"), UpdateSource::sparkle, markup)});
    fail(QStringLiteral("app"), markup);
    const auto row = make("TableRow { width: 760 }",
                          {{"presenter", QVariant::fromValue<QObject *>(table->rowFor(QStringLiteral("app")))}});
    ASSERT_TRUE(row);
    for (const char *name : {"name", "secondLine"}) {
        SCOPED_TRACE(name);
        const auto *text = row->findChild<QQuickItem *>(QString::fromLatin1(name));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->property("text").toString(), markup);
        EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
    }
    expectNoWarnings();
}

TEST_F(RuledTableView, TheSizeCellPulsesOnlyWhileChecking)
{
    // A known size is shown even while checking goes on; the flag only decides what an empty text
    // means, either a placeholder for now or "not listed" for good.
    const struct {
        const char *text;
        bool checking;
        const char *face;
    } cases[] = {{"12 MB", true, "size"}, {"", true, "placeholder"}, {"", false, "notListed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face);
        const auto cell = make("SizeCell {}", {{"text", QString::fromLatin1(c.text)}, {"checking", c.checking}});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->property("face").toString(), QString::fromLatin1(c.face));
    }

    harness.desktop.set({.reduceMotion = true});
    const auto still = make("SizeCell { checking: true }");
    // With reduced motion the placeholder doesn't pulse but rests at one fixed opacity.
    EXPECT_DOUBLE_EQ(child(*still, "placeholder")->opacity(), 0.28);
    expectNoWarnings();
}

TEST_F(RuledTableView, OnlyTheSortColumnShowsAChevron)
{
    const auto table = makeTable({sized(QStringLiteral("a"), 10), sized(QStringLiteral("b"), 20)});
    const auto view = make("RuledTable { width: 900 }", {{"presenter", QVariant::fromValue<QObject *>(table.get())}});
    ASSERT_TRUE(view);
    // Returns the icon name of a column's sort button, an empty string when the button is there
    // without a chevron, and "absent" when it is missing or hidden. Keeping the last two apart
    // lets the test tell an unsorted column from one that is gone.
    const auto chevron = [&](const char *key) {
        const auto *button = view->findChild<QQuickItem *>(QStringLiteral("sort.") + QLatin1String(key));
        return button && button->isVisible() ? button->property("chevron").toString() : QStringLiteral("absent");
    };
    // No sort key is stored yet, so neither header may claim the order.
    EXPECT_EQ(chevron("name"), QString());
    EXPECT_EQ(chevron("size"), QString());

    click(*view->findChild<QQuickItem *>(QStringLiteral("sort.size")));
    // Size starts with the largest, shown by the downward chevron, and name starts at A with the
    // upward one. Each click also has to clear the other column's chevron.
    EXPECT_EQ(chevron("size"), QStringLiteral("chevron.down"));
    EXPECT_EQ(chevron("name"), QString());
    click(*view->findChild<QQuickItem *>(QStringLiteral("sort.name")));
    EXPECT_EQ(chevron("name"), QStringLiteral("chevron.up"));
    EXPECT_EQ(chevron("size"), QString());

    // Without sizes the column is gone; without selectable rows so is the box, its space kept.
    table->setRecords({storeOnly(QStringLiteral("s")), storeOnly(QStringLiteral("t"))});
    EXPECT_EQ(chevron("size"), QStringLiteral("absent"));
    const auto *box = view->findChild<QQuickItem *>(QStringLiteral("selectAll"));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isVisible());
    // The box's holder keeps its width of 16, so the header's columns stay where they were when
    // the box hides.
    EXPECT_EQ(box->parentItem()->width(), 16);
    expectNoWarnings();
}

TEST_F(RuledTableView, TheSentinelReachesEachTimeItComesIntoView)
{
    // The sentinel's parent is the Flickable's content item, whose parent is the Flickable, hence
    // parent.parent to find the counter.
    const auto flickable = make("Flickable { width: 100; height: 200; contentHeight: 1000; property int reached: 0\n"
                                "  PageSentinel { y: 900; onReach: parent.parent.reached += 1 } }");
    ASSERT_TRUE(flickable);
    EXPECT_EQ(flickable->property("reached").toInt(), 0);
    // The view is 200 tall and the sentinel sits at 900, so it comes into view once contentY
    // passes 700. At 500 the view ends at 700 and nothing happens; 750 reaches once; 800 keeps it
    // in view and adds nothing; 100 takes it out, so the return to 800 counts again.
    const struct {
        double contentY;
        int reached;
    } scrolls[] = {{500, 0}, {750, 1}, {800, 1}, {100, 1}, {800, 2}};
    // It reaches on the next turn of the event loop, when what told it has moved on.
    for (const auto &scroll : scrolls) {
        flickable->setProperty("contentY", scroll.contentY);
        // Run after every scroll, so a late call is charged to the step that caused it.
        QCoreApplication::processEvents();
        EXPECT_EQ(flickable->property("reached").toInt(), scroll.reached) << scroll.contentY;
    }
    expectNoWarnings();
}

TEST_F(RuledTableView, ScrollingToTheEndBuildsTheNextRows)
{
    const auto table = makeTable(numbered(30));
    // The alias lets the presenter be given to the outer item at creation and land on the inner
    // table. The content height follows the table, so it grows as rows are built.
    const auto flickable =
        make("Flickable { width: 800; height: 400; contentHeight: t.height; property alias table: t.presenter\n"
             "  RuledTable { id: t; width: 800 } }",
             {{"table", QVariant::fromValue<QObject *>(table.get())}});
    ASSERT_TRUE(flickable);
    EXPECT_EQ(table->shown(), 14);
    // The largest contentY that still fills the view, which brings the table's end into sight.
    const double end = flickable->property("contentHeight").toDouble() - flickable->height();
    flickable->setProperty("contentY", end);
    QCoreApplication::processEvents();
    // One arrival at the end builds one more page, 14 to 28, and not all 30 rows.
    EXPECT_EQ(table->shown(), 28);
}

TEST_F(RuledTableView, EachRowIsOneAccessibleRowNamedAsItReads)
{
    const QUrl manual(QStringLiteral("https://example.com/get"));
    struct Case {
        const char *what;
        // Puts the fixture into the state under test. It runs after the table is made but before
        // the row's view, so the presenter has to pick the change up by itself.
        std::function<void(const QString &id)> arrange;
        QString name;
        QString description;
        bool selected;
    };
    // The spoken name joins the app, its versions and whatever the action column offers or
    // reports. A failure changes that last part to "Try again", or to "Download manually" when
    // there is an address to fetch from, and its message goes into the description. A tick changes
    // neither, only the selected state.
    const QList<Case> cases = {
        {"idle", [](const QString &) {}, "app00, 1.0 → 2.0, Update", "", false},
        {"ticked",
         [&](const QString &id) {
             selection = {id};
             // The selection was assigned directly, so the port must announce it or the row would
             // go on reading as unticked.
             Q_EMIT port.changed();
         },
         "app00, 1.0 → 2.0, Update", "", true},
        {"failed with a message", [&](const QString &id) { fail(id, QStringLiteral("Disk full")); },
         "app00, 1.0 → 2.0, Try again", "update failed, Disk full", false},
        {"failed with a manual download", [&](const QString &id) { fail(id, QStringLiteral("Gone"), manual); },
         "app00, 1.0 → 2.0, Download manually", "update failed, Gone", false},
        {"queued", [&](const QString &id) { model->setJobs({job(id, LoaderCellState::queued)}); },
         "app00, 1.0 → 2.0, queued", "", false},
        {"updated", [&](const QString &id) { model->setUpdatedIDs({id}); }, "app00, 1.0 → 2.0, updated", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto table = makeTable(numbered(1));
        const QString id = QStringLiteral("app00");
        c.arrange(id);
        const auto row =
            make("TableRow { width: 760 }", {{"presenter", QVariant::fromValue<QObject *>(table->rowFor(id))}});
        ASSERT_TRUE(row);
        // Taken once, so that all the checks below describe the same moment.
        const test::Heard said = heard(*row);
        EXPECT_EQ(said.role, QAccessible::Row);
        EXPECT_EQ(said.name, c.name);
        EXPECT_EQ(said.description, c.description);
        EXPECT_EQ(said.selected, c.selected);
        // Its controls are still there to reach, inside it.
        EXPECT_TRUE(said.inside.contains(QStringLiteral("View details for app00")))
            << said.inside.join(" | ").toStdString();
        EXPECT_TRUE(said.inside.contains(QStringLiteral("Select app00"))) << said.inside.join(" | ").toStdString();
        // The model, history and selection belong to the fixture and outlast this case's table.
        // Without clearing them, a failure or a job from one case would still be there for the
        // next.
        model->setJobs({});
        model->setUpdatedIDs({});
        model->editFailed([](FailedReleases &failed) { failed.entries.clear(); });
        history->setEntries({});
        selection = {};
    }
    expectNoWarnings();
}

TEST_F(RuledTableView, ARunningJobIsReadInTheRowsNameAndFollowsIt)
{
    const auto table = makeTable(numbered(1));
    const QString id = QStringLiteral("app00");
    const auto row =
        make("TableRow { width: 760 }", {{"presenter", QVariant::fromValue<QObject *>(table->rowFor(id))}});
    ASSERT_TRUE(row);
    // Unlike the cases above, the job starts after the view exists, so the name has to change in
    // place.
    model->setJobs({job(id, LoaderCellState::downloading, 10, 100)});
    const QString downloading = heard(*row).name;
    EXPECT_TRUE(downloading.startsWith(QStringLiteral("app00, 1.0 → 2.0, "))) << downloading.toStdString();
    // Together with the check above, this requires some progress text after the versions without
    // fixing its wording.
    EXPECT_NE(downloading, QStringLiteral("app00, 1.0 → 2.0, "));
    EXPECT_TRUE(heard(*row).inside.contains(QStringLiteral("Cancel updating app00")));
    // Same state, only the progress moves from 10 to 60 of 100. The name must change for that
    // alone, or a screen reader would keep hearing the first value.
    model->setJobs({job(id, LoaderCellState::downloading, 60, 100)});
    EXPECT_NE(heard(*row).name, downloading) << "the name stayed at the first progress";
    model->setJobs({});
    // With the job gone the row offers its action again, with nothing left over from the progress.
    EXPECT_EQ(heard(*row).name, QStringLiteral("app00, 1.0 → 2.0, Update"));
    expectNoWarnings();
}

} // namespace
