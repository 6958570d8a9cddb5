/*
 * Renders the backups page, its rows and the reinstall sheet in a window and checks what a user
 * would see, click and hear: pixels, mouse and key events, and accessible texts. For the page,
 * `show` wraps a presenter in a frame of fixed size and renders it, since clicks need a window and
 * a finished layout. Items are then found by object name, often again after a change, because a
 * change may replace them. Animations are either waited for in real time or stepped on a fake
 * clock. Each test also expects the harness to have collected no QML warnings.
 */
#include "BackupsFixture.h"
#include "FoundationHarness.h"
#include "Heard.h"
#include "ui/backups/BackupEntryLine.h"
#include "ui/backups/BackupGroupLine.h"
#include "ui/backups/DataReviewLine.h"
#include "ui/backups/ReinstallPresenter.h"
#include "ui/foundation/PaletteColors.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quillmoss::test {
namespace {

class BackupsViews : public BackupsFixture
{
protected:
    // The view keeps a plain pointer to the page, so the page must outlive the returned root; the
    // tests declare the page first for that reason. If creation fails the result is null, and the
    // caller prints the harness's warnings.
    std::unique_ptr<QQuickItem> show(BackupsPagePresenter &page)
    {
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Backups\nimport QtQuick\n"
                          "Item { id: root; width: 860; height: 700\n"
                          "  required property BackupsPagePresenter presenter\n"
                          "  BackupsPage { x: 30; y: 20; width: 800; presenter: root.presenter } }",
                          QUrl());
        std::unique_ptr<QQuickItem> root = FoundationHarness::createItem(
            component, {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(&page)}});
        if (!root)
            return root;
        harness.render(*root);
        return root;
    }

    static QQuickItem *find(QQuickItem &root, const QString &name) { return findNamedItem(root, name); }

    // Writes what the test drew where QUILLMOSS_SCREENSHOTS points, for a look.
    void keep(QQuickItem &root, const char *name)
    {
        // Without the variable the folder is empty and nothing is grabbed. The picture comes from
        // the root's window, so the root must have been rendered before.
        const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS");
        if (!folder.isEmpty())
            root.window()->grabWindow().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    FoundationHarness harness;
};

TEST_F(BackupsViews, ARemovedAppsIconIsGreyAndFaded)
{
    // No app is listed as installed in this test, which is what makes the group a removed one.
    builder.kept(QStringLiteral("com.acme.editor"), QStringLiteral("3.0"), day);
    builder.sidecar(QStringLiteral("com.acme.editor"), {QStringLiteral("Editor"), QStringLiteral("Editor.app"),
                                                        Timestamp{1.0}, std::nullopt, std::nullopt});
    // A strong red, with 180 between red and green, so any hue left after the greying would show
    // in the pixel checks.
    builder.keptIcon(QStringLiteral("com.acme.editor"), qRgb(220, 40, 40));
    const auto page = shownPage();
    // The icon's URL is not there at once, so the test waits for it before the view is built.
    ASSERT_TRUE(eventually([&] { return !page->keptIconURL(QStringLiteral("com.acme.editor")).isEmpty(); }));
    const auto root = show(*page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();

    QQuickItem *icon = find(*root, QStringLiteral("groupIcon"));
    ASSERT_TRUE(icon);
    EXPECT_DOUBLE_EQ(icon->opacity(), 0.55);
    // Status 1 is Ready for QML's Image and Loader. Each try renders and looks the item up again,
    // as the picture loads in its own time; a grab before that could miss the icon.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        harness.render(*root);
        QQuickItem *kept = find(*root, QStringLiteral("keptIcon"));
        return kept && kept->property("status").toInt() == 1;
    }));
    const QImage shown = harness.render(*root);
    keep(*root, "backups-removed-row");
    const QPoint centre = icon->mapToScene(QPointF(15, 15)).toPoint();
    const QColor pixel = shown.pixelColor(centre);
    // Grey red at 0.55 over the card: no hue left, and lighter than the grey itself.
    EXPECT_LE(std::abs(pixel.red() - pixel.green()), 2) << pixel.name().toStdString();
    EXPECT_LE(std::abs(pixel.green() - pixel.blue()), 6) << pixel.name().toStdString();
    // `qGray` weighs the channels as (11r + 16g + 5b) / 32, here (2420 + 640 + 200) / 32, which is
    // 101. A grey of 101 at 0.55 gives about 56 plus 0.45 of the card behind it, and so comes out
    // above 101 when the card is lighter than the grey.
    const int grey = qGray(qRgb(220, 40, 40));
    EXPECT_GT(pixel.green(), grey);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(BackupsViews, TheChevronTurnsAndTheRowSaysWhetherItIsOpen)
{
    builder.kept(QStringLiteral("com.acme.notes"), QStringLiteral("1.0"), day);
    builder.kept(QStringLiteral("com.acme.editor"), QStringLiteral("3.0"), 2 * day);
    list({installed(QStringLiteral("com.acme.notes"), QStringLiteral("Notes"))});
    const auto page = shownPage();
    const auto root = show(*page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();

    QQuickItem *notes = find(*root, QStringLiteral("groupRow_com.acme.notes"));
    ASSERT_TRUE(notes);
    QQuickItem *chevron = find(*notes, QStringLiteral("chevron"));
    ASSERT_TRUE(chevron);
    EXPECT_EQ(chevron->rotation(), 0);
    // Asks the accessibility interface, as a screen reader would. A row without one gives an empty
    // string, which matches neither of the two words.
    const auto description = [](QQuickItem *row) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
        return accessible ? accessible->text(QAccessible::Description) : QString();
    };
    EXPECT_EQ(description(notes), "Collapsed");

    // Scene coordinates are the window's own in Qt Quick, so a point in the row can be clicked
    // once it is mapped.
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, notes->mapToScene(QPointF(100, 20)).toPoint());
    EXPECT_EQ(page->openID(), "com.acme.notes");
    // Opening a group may rebuild the rows, so the row and its chevron are looked up again and the
    // older pointers are not used.
    notes = find(*root, QStringLiteral("groupRow_com.acme.notes"));
    chevron = find(*notes, QStringLiteral("chevron"));
    // The turn is animated, so the angle is waited for; the description is right without waiting
    // for more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chevron->rotation() == 90; }));
    EXPECT_EQ(description(notes), "Expanded");
    EXPECT_EQ(description(find(*root, QStringLiteral("groupRow_com.acme.editor"))), "Collapsed");
    harness.render(*root);
    keep(*root, "backups-open-row");
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The page lists the open group's entries in one list, so a detail that springs shut while
// another opens must keep its own.
TEST_F(BackupsViews, AClosingDetailKeepsItsEntriesUntilItIsShut)
{
    const QString notes = QStringLiteral("com.acme.notes");
    const QString editor = QStringLiteral("com.acme.editor");
    builder.kept(notes, QStringLiteral("1.0"), 3 * day);
    builder.kept(notes, QStringLiteral("1.1"), 2 * day);
    builder.kept(editor, QStringLiteral("3.0"), day);
    list({installed(notes, QStringLiteral("Notes")), installed(editor, QStringLiteral("Editor"))});
    // The test has to look at details that are half shut. With motion run by `passFrames`, 50 ms
    // falls within the movement and 800 ms after its end, however fast the machine is.
    FakeClock frames;
    harness.runMotionOn(frames);
    const auto page = shownPage();
    // Tapped before the view exists, so Notes is open from the start; the 800 ms below let any
    // opening movement finish.
    page->rowTapped(notes);
    const auto root = show(*page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    harness.passFrames(std::chrono::milliseconds(800));
    // The entries a group's detail shows, by their names.
    const auto shown = [&](const QString &id) {
        QStringList names;
        QQuickItem *row = find(*root, QStringLiteral("groupRow_") + id);
        // The detail is not inside the row but next to it, so the search starts from the row's
        // parent.
        QQuickItem *detail = row ? find(*row->parentItem(), QStringLiteral("groupDetail")) : nullptr;
        // A detail that is missing or hidden gives an empty list, which the end of the test reads
        // as shut.
        if (!detail || !detail->isVisible())
            return names;
        // A `std::function`, because the lambda calls itself; a plain `auto` lambda could not name
        // itself. Entries may sit at any depth, and their names are gathered in the order of the
        // walk.
        const std::function<void(const QQuickItem &)> walk = [&](const QQuickItem &item) {
            for (const QQuickItem *child : item.childItems()) {
                if (child->objectName().startsWith(QStringLiteral("entry_")))
                    names.append(child->objectName());
                walk(*child);
            }
        };
        walk(*detail);
        return names;
    };
    const QStringList notesEntries = shown(notes);
    ASSERT_EQ(notesEntries.size(), 2);

    // Opening Editor closes Notes. Partway through, both details show: Notes still with its own
    // two entries and Editor with its one.
    page->rowTapped(editor);
    harness.passFrames(std::chrono::milliseconds(50));
    EXPECT_EQ(shown(notes), notesEntries);
    EXPECT_EQ(shown(editor).size(), 1);
    // Closes Editor while it is still opening. No group is open now, yet its entry must stay until
    // the detail has shut.
    page->rowTapped(editor);
    harness.passFrames(std::chrono::milliseconds(50));
    EXPECT_EQ(shown(editor).size(), 1);

    harness.passFrames(std::chrono::milliseconds(800));
    EXPECT_TRUE(shown(notes).isEmpty());
    EXPECT_TRUE(shown(editor).isEmpty());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(BackupsViews, ARowTakesTheTapThatMovesTheFocusOutOfTheSearch)
{
    builder.kept(QStringLiteral("com.acme.notes"), QStringLiteral("1.0"), day);
    builder.kept(QStringLiteral("com.acme.editor"), QStringLiteral("3.0"), 2 * day);
    list({installed(QStringLiteral("com.acme.notes"), QStringLiteral("Notes"))});
    const auto page = shownPage();
    const auto root = show(*page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();

    QQuickItem *search = find(*root, QStringLiteral("backupSearch"));
    ASSERT_TRUE(search);
    QTest::mouseClick(root->window(), Qt::LeftButton, {},
                      search->mapToScene(QPointF(search->width() / 2, search->height() / 2)).toPoint());
    // The focus has to be in the search first, or the click below would show nothing about taking
    // it away.
    ASSERT_TRUE(page->searchFocused());
    QQuickItem *notes = find(*root, QStringLiteral("groupRow_com.acme.notes"));
    ASSERT_TRUE(notes);
    // A single click must do both jobs. If the change of focus swallowed it, the search would lose
    // the focus but Notes would stay closed.
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, notes->mapToScene(QPointF(100, 20)).toPoint());
    EXPECT_FALSE(page->searchFocused());
    EXPECT_EQ(page->openID(), "com.acme.notes");
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(BackupsViews, AnOpenGroupShowsItsEntriesAndBusyDisablesTheirActionsOnly)
{
    const QString id = QStringLiteral("com.acme.notes");
    // The kept version and the snapshot become one entry each, which gives the two actions and two
    // "What’s inside" controls below; one of the entries is marked as the latest.
    builder.kept(id, QStringLiteral("1.0"), 2 * day, QStringLiteral("notes.db"));
    builder.snapshot(id, QStringLiteral("2.1"), day);
    list({installed(id, QStringLiteral("Notes"))});
    const auto page = shownPage();
    page->rowTapped(id);
    const auto root = show(*page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    // Starts from the window's content item and not from the root, so it also finds items shown
    // outside the view's own tree. `isVisible` takes the ancestors into account, so an item in a
    // hidden parent is left out.
    const auto all = [&root](const QString &name) {
        QList<QQuickItem *> found;
        const std::function<void(QQuickItem &)> walk = [&](QQuickItem &item) {
            for (QQuickItem *child : item.childItems()) {
                if (child->objectName() == name && child->isVisible())
                    found.append(child);
                walk(*child);
            }
        };
        walk(*root->window()->contentItem());
        return found;
    };
    // Model changes and clicks alter the layout. The window is drawn again before items are
    // counted or clicked, so that positions and visibility are current.
    const auto redraw = [&root] { return redrawWindowOf(*root); };
    const auto click = [&root](QQuickItem *item) {
        QTest::mouseClick(root->window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        QCoreApplication::processEvents();
    };

    ASSERT_EQ(all(QStringLiteral("entryAction")).size(), 2);
    ASSERT_EQ(all(QStringLiteral("whatsInside")).size(), 2);
    EXPECT_EQ(all(QStringLiteral("entryLatest")).size(), 1);
    EXPECT_TRUE(all(QStringLiteral("locationLine")).isEmpty());
    // The control is a toggle: this click opens one location line, and the later click on the same
    // entry, made while the app is busy, shuts it. That is how the test shows that busy leaves the
    // control working.
    click(all(QStringLiteral("whatsInside")).first());
    redraw();
    EXPECT_EQ(all(QStringLiteral("locationLine")).size(), 1);

    model->setDataBusyIDs({id});
    redraw();
    for (QQuickItem *action : all(QStringLiteral("entryAction")))
        EXPECT_FALSE(action->isEnabled());
    // The size is asserted before `first()`, which must not be called on an empty list.
    ASSERT_EQ(all(QStringLiteral("deleteAll")).size(), 1);
    EXPECT_FALSE(all(QStringLiteral("deleteAll")).first()->isEnabled());
    click(all(QStringLiteral("whatsInside")).first());
    redraw();
    EXPECT_TRUE(all(QStringLiteral("locationLine")).isEmpty());
    keep(*root, "backups-open-group-busy");

    // A disabled control takes no clicks, so the busy state is lifted before "Delete all" is
    // pressed.
    model->setDataBusyIDs({});
    redraw();
    click(all(QStringLiteral("deleteAll")).first());
    redraw();
    EXPECT_EQ(page->deleteGroupTitle(), "Delete Notes’s backups?");
    EXPECT_EQ(all(QStringLiteral("deleteGroupQuestion")).size(), 1);
    keep(*root, "backups-delete-question");
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(BackupsViews, ReturnReinstallsAndEscapeCancels)
{
    struct Case {
        Qt::Key key;
        // Holds the `withData` value of each request: `{true}` means one request with data, an
        // empty list means none. A list also shows a key that asks twice.
        QList<bool> asked;
    };
    const Case cases[] = {{Qt::Key_Return, {true}}, {Qt::Key_Escape, {}}};
    for (const Case &c : cases) {
        QList<bool> asked;
        Backup backup;
        backup.bundleID = QStringLiteral("com.acme.gone");
        backup.version = QStringLiteral("2.1");
        DataBackup::Manifest manifest;
        manifest.version = QStringLiteral("2.0");
        manifest.date = Timestamp::fromDateTime(builder.ago(day));
        // Nothing in the test turns the data option on, so the `true` expected for Return is the
        // choice the sheet starts with when a snapshot is given. The fixed locale and time zone
        // keep its texts from depending on the machine.
        ReinstallPresenter presenter(
            {backup, QStringLiteral("Gone"), true},
            {DataBackup::Snapshot{QStringLiteral("/store/data"), manifest}, clock.now(),
             QLocale(QStringLiteral("en_US")), QTimeZone::utc()},
            [&asked](const Backup &, const QString &, bool withData) { asked.append(withData); });
        bool finished = false;
        QObject::connect(&presenter, &ReinstallPresenter::finished, [&finished] { finished = true; });
        QQmlComponent component(&harness.engine);
        // No parent lays the sheet out here, so it takes its height from its content.
        component.setData("import Quillmoss.Backups\nReinstallSheet { height: implicitHeight }", QUrl());
        const std::unique_ptr<QQuickItem> sheet = FoundationHarness::createItem(
            component, {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(&presenter)}});
        ASSERT_TRUE(sheet) << describe(harness.warnings).toStdString();
        harness.render(*sheet);
        EXPECT_TRUE(find(*sheet, QStringLiteral("reinstallAlert"))->isVisible());
        // Keys go to the item with active focus in a window, so the sheet is rendered into one
        // first and then given the focus.
        sheet->forceActiveFocus();
        QTest::keyClick(sheet->window(), c.key);
        EXPECT_TRUE(finished) << c.key;
        EXPECT_EQ(asked, c.asked) << c.key;
        EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
    }
}

TEST_F(BackupsViews, AMissingDriveShowsTheHeaderAndItsNoticeOnly)
{
    // Points the store at a folder that is not there, before the page is made, so the page finds
    // it missing from the start.
    defaults.setString(QString::fromUtf16(RollbackStore::locationKey), testRoot() + QStringLiteral("/gone/Backups"));
    const auto page = shownPage();
    const auto root = show(*page);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    EXPECT_TRUE(find(*root, QStringLiteral("backupsHeader"))->isVisible());
    EXPECT_TRUE(find(*root, QStringLiteral("driveNotice"))->isVisible());
    // The list card is not created at all, so the lookup itself gives null; the card on the next
    // line exists but is hidden.
    EXPECT_FALSE(find(*root, QStringLiteral("listCard")));
    EXPECT_FALSE(find(*root, QStringLiteral("backupsOffCard"))->isVisible());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(BackupsViews, EachBackupRowIsOneAccessibleItemNamedAsItReads)
{
    // The lines are filled by hand, with no model behind them, and set every part that the
    // expected names contain. Leaving one out would shorten the spoken name.
    BackupGroupLine group;
    group.id = QStringLiteral("com.acme.notes");
    group.name = QStringLiteral("Notes");
    group.detailLine = QStringLiteral("2 versions · 40 MB");
    group.tag = QStringLiteral("removed");
    group.open = true;
    group.selected = true;
    group.selecting = true;
    BackupEntryLine entry;
    entry.id = QStringLiteral("e1");
    entry.date = QStringLiteral("Yesterday");
    entry.version = QStringLiteral("2.1");
    entry.latest = true;
    entry.size = QStringLiteral("12 MB");
    entry.action = QStringLiteral("Restore…");
    entry.hasContents = true;
    DataReviewLine reviewed;
    reviewed.id = QStringLiteral("com.acme.notes");
    reviewed.name = QStringLiteral("Notes");
    reviewed.size = QStringLiteral("3 GB");
    reviewed.tag = QStringLiteral("Too large");
    reviewed.checked = true;
    struct Case {
        const char *qml;
        QVariantMap properties;
        QString name;
        QString description;
        // Kept apart because the rows report a tick differently: the group row's `selected` is
        // heard as selected, the review row's `checked` as checked.
        bool selected;
        bool checked;
        // A control inside the row that must stay reachable.
        QString inside;
    };
    // The names follow the reading order of each row, which differs: the group's tag comes last,
    // while the review row puts its tag before the size.
    const QList<Case> cases = {
        {"BackupGroupRow",
         {{QStringLiteral("row"), QVariant::fromValue(group)}},
         "Notes, 2 versions · 40 MB, removed",
         "Expanded",
         true,
         false,
         "Select Notes"},
        {"EntryRow",
         {{QStringLiteral("entry"), QVariant::fromValue(entry)}},
         "Yesterday, 2.1, latest, 12 MB, Restore…",
         "",
         false,
         false,
         "What’s inside"},
        {"DataBackupReviewRow",
         {{QStringLiteral("row"), QVariant::fromValue(reviewed)}, {QStringLiteral("choosing"), true}},
         "Notes, Too large, 3 GB",
         "",
         false,
         true,
         "Select Notes"},
    };
    for (const Case &c : cases) {
        // Adds the row's type to each failure message, since the checks below are the same for the
        // three.
        SCOPED_TRACE(c.qml);
        QQmlComponent component(&harness.engine);
        // The row stands alone without a list to size it, so it is given a width.
        component.setData("import Quillmoss.Backups\n" + QByteArray(c.qml) + " { width: 700 }", QUrl());
        const std::unique_ptr<QQuickItem> row = FoundationHarness::createItem(component, c.properties);
        ASSERT_TRUE(row) << describe(harness.warnings).toStdString();
        harness.render(*row);
        const Heard said = heard(*row);
        EXPECT_EQ(said.role, QAccessible::ListItem);
        EXPECT_EQ(said.name, c.name);
        EXPECT_EQ(said.description, c.description);
        EXPECT_EQ(said.selected, c.selected);
        EXPECT_EQ(said.checked, c.checked);
        EXPECT_TRUE(said.inside.contains(c.inside)) << said.inside.join(" | ").toStdString();
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
