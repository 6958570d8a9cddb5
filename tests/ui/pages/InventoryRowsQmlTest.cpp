/*
 * Builds list rows and the skipped versions card from QML, clicks their parts and reads what they
 * tell assistive technology. Inventory rows are driven by a presenter over the model, while
 * ignored and skipped rows take plain properties. Tests go from make to find or drawn to click,
 * then look at signal spies, the selection or the model. Many end by requiring that the QML engine
 * gave no warnings, which catches broken bindings that no other check would notice.
 */
#include "FoundationHarness.h"
#include "Heard.h"
#include "InventoryFixture.h"
#include "ui/pages/IgnoredAppListModel.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace quillmoss::test {
namespace {

// Rows of the Apps and Ignored pages made from their QML, over a real model, shown in a
// window so clicks land where the user's would.
class RowsQml : public InventoryFixture
{
protected:
    // Puts the imports in front so that callers pass only the element, and sets the properties at
    // creation so that bindings have them from the start. It returns null when creation fails,
    // which callers assert before going on. Objects passed as properties are raw pointers: declare
    // them before the item, so that they are destroyed after it.
    std::unique_ptr<QQuickItem> make(const QByteArray &qml, const QVariantMap &properties)
    {
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Pages\nimport QtQuick\n" + qml, QUrl());
        std::unique_ptr<QQuickItem> item = FoundationHarness::createItem(component, properties);
        // Rendering gives the item the window that click later sends its mouse events to.
        if (item)
            harness.render(*item);
        return item;
    }

    // Looks through the QObject tree by objectName and gives null when nothing matches. Items made
    // by a repeater may not be found this way; drawn walks the visual children for those.
    QQuickItem *find(QQuickItem &root, const char *name)
    {
        return root.findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    // The items drawn under `root` whose type starts with `type`, made by repeaters included.
    static QList<QQuickItem *> drawn(QQuickItem &root, const char *type)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : root.childItems()) {
            // The start of the name is compared because the engine adds a suffix to the class
            // names of QML types, as in Rule_QMLTYPE_12. A type whose name merely begins the same
            // way would match as well.
            if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String(type)))
                found.append(child);
            // Going down right after each child keeps the result in the order of the item tree,
            // which lets a test pick the second row's button by index.
            found += drawn(*child, type);
        }
        return found;
    }

    void click(QQuickItem &target)
    {
        // The centre is mapped to scene coordinates, which are the window's own. The event goes to
        // the window and not to the item, so an item lying on top would take the click, just as
        // for a user.
        const QPoint centre = target.mapToScene(QPointF(target.width() / 2, target.height() / 2)).toPoint();
        QTest::mouseClick(target.window(), Qt::LeftButton, {}, centre);
    }

    // Holds the QML engine, so items made from it must go first. They do, being locals of the
    // tests.
    FoundationHarness harness;
};

TEST_F(RowsQml, TheInventoryRowsBoxAndSupportLinkNeverAlsoOpenTheApp)
{
    list({notTracked(QStringLiteral("com.unknown"), QStringLiteral("Mystery"))});
    InventoryRowPresenter presenter(rowServices(), model->records().first(), QuillmossModel::AppStatus::notTracked);
    auto row =
        make("InventoryRow { width: 760 }", {{QStringLiteral("row"), QVariant::fromValue<QObject *>(&presenter)}});
    ASSERT_TRUE(row) << describe(harness.warnings).toStdString();
    // The signal is declared in QML and has no C++ member to point to, so the spy is given its
    // signature as text.
    QSignalSpy opened(row.get(), SIGNAL(select()));

    QQuickItem *box = find(*row, "selectBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->opacity(), 0) << "no selection, no pointer";
    // The box is fully transparent at this point but must still take the click.
    click(*box);
    EXPECT_EQ(selected, SelectionPort::IdSet{QStringLiteral("com.unknown")});
    // Waited for, since the opacity need not reach 1 within the click itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->opacity() == 1; }, 2000));

    QQuickItem *support = find(*row, "supportButton");
    ASSERT_TRUE(support && support->isVisible());
    click(*support);
    // This shows that the click on the link landed; the zero on the next line then covers both the
    // box and the link.
    ASSERT_TRUE(model->reportingRecord());
    EXPECT_EQ(opened.count(), 0);

    // Proves that the spy does hear the signal, so the zero above cannot come from a spy that
    // hears nothing.
    click(*find(*row, "rowButton"));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(RowsQml, ARevealedRowIsTinted)
{
    list({behind(QStringLiteral("com.app"))});
    InventoryRowPresenter presenter(rowServices(), model->records().first(), QuillmossModel::AppStatus::behind);
    auto row =
        make("InventoryRow { width: 760 }", {{QStringLiteral("row"), QVariant::fromValue<QObject *>(&presenter)}});
    ASSERT_TRUE(row);
    QQuickItem *ground = find(*row, "ground");
    ASSERT_TRUE(ground);
    // Starts fully transparent, so the colour found later can come only from the reveal, which
    // happens after the row is built.
    EXPECT_EQ(ground->property("color").value<QColor>().alpha(), 0);
    model->reveal({QStringLiteral("com.app")});
    // The colour is polled because the tint may take time to appear. It is enough that its alpha
    // exceeds 0.25 at some moment within three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ground->property("color").value<QColor>().alphaF() > 0.25; }, 3000));
}

TEST_F(RowsQml, AnIgnoredRowsBoxAppAndButtonEachAnswerOnlyTheirClick)
{
    // The name holds markup characters, so the row is built and clicked with text that a rich text
    // label would interpret.
    const QVariantMap row{{QStringLiteral("name"), QStringLiteral("<b>Bold</b> Name")},
                          {QStringLiteral("bundleId"), QStringLiteral("com.app")},
                          {QStringLiteral("installedVersion"), QStringLiteral("1.0")}};
    auto item = make("IgnoredRow { width: 700 }", row);
    ASSERT_TRUE(item) << describe(harness.warnings).toStdString();
    QSignalSpy toggled(item.get(), SIGNAL(toggle()));
    QSignalSpy opened(item.get(), SIGNAL(select()));
    QSignalSpy restored(item.get(), SIGNAL(restore()));
    // The numbers are running totals after each click: 1, 0, 0, then 1, 1, 0, then 1, 1, 1. A
    // click that also set off one of the other signals would push its column ahead.
    struct Step {
        const char *target;
        int toggles, opens, restores;
    };
    for (const Step step : {Step{"selectBox", 1, 0, 0}, Step{"appLabel", 1, 1, 0}, Step{"restoreButton", 1, 1, 1}}) {
        QQuickItem *target = find(*item, step.target);
        ASSERT_TRUE(target) << step.target;
        click(*target);
        EXPECT_EQ(toggled.count(), step.toggles) << step.target;
        EXPECT_EQ(opened.count(), step.opens) << step.target;
        EXPECT_EQ(restored.count(), step.restores) << step.target;
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(RowsQml, TheSkippedCardRulesOnlyBetweenRows)
{
    QList<IgnoredAppListModel::App> apps;
    for (const char *id : {"com.a", "com.b", "com.c"})
        apps.append({.id = QString::fromLatin1(id),
                     .name = QString::fromLatin1(id),
                     .bundleId = QString::fromLatin1(id),
                     .iconPath = {},
                     .installedVersion = QStringLiteral("1.0 (100)"),
                     .skippedText = QStringLiteral("skipped 1.0 (200)")});
    // The card keeps only a pointer to this model, which is declared first so that it outlives the
    // card.
    IgnoredAppListModel rows;
    rows.setApps(apps);
    auto card =
        make("SkippedVersionsCard { width: 720 }", {{QStringLiteral("rows"), QVariant::fromValue<QObject *>(&rows)}});
    ASSERT_TRUE(card) << describe(harness.warnings).toStdString();
    int visibleRules = 0;
    // A hidden rule is still an item in the tree, so only the visible ones are added up.
    for (QQuickItem *rule : drawn(*card, "Rule"))
        visibleRules += rule->isVisible() ? 1 : 0;
    // Under the header, and between the three rows.
    EXPECT_EQ(visibleRules, 3);
    QSignalSpy stopped(card.get(), SIGNAL(stopSkipping(QString)));
    const QList<QQuickItem *> buttons = drawn(*card, "QMButton");
    // One button for each row, in row order, so index 1 belongs to com.b. The signal's argument
    // below confirms that the right row answered.
    ASSERT_EQ(buttons.size(), 3);
    click(*buttons[1]);
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.first().first().toString(), QStringLiteral("com.b"));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(RowsQml, EachInventoryRowIsOneAccessibleItemNamedAsItReads)
{
    const QString id = QStringLiteral("com.app");
    struct Case {
        const char *what;
        AppRecord record;
        // Runs once the record is in the model and before the presenter is made, so that appStatus
        // already takes the change into account.
        std::function<void()> arrange;
        QString name;
        QString description;
        bool selected;
    };
    // The name is read in the order the row shows it. The offered version is part of it only while
    // the app is simply behind: after a failure or an update the arrow gives way to "update
    // failed" or "updated", and the reason for a failure goes into the description.
    const QList<Case> cases = {
        {"behind", behind(id, QStringLiteral("Mapmaker")), [] {}, "Mapmaker, 1.0 → 2.0", "", false},
        {"ticked", behind(id, QStringLiteral("Mapmaker")), [&] { select({id}); }, "Mapmaker, 1.0 → 2.0", "", true},
        {"with an earlier version", behind(id, QStringLiteral("Mapmaker")), [&] { rollbackIDs.insert(id); },
         "Mapmaker, 1.0 → 2.0", "Rollback available", false},
        {"failed", behind(id, QStringLiteral("Mapmaker")), [&] { fail(id, QStringLiteral("Disk full.")); },
         "Mapmaker, 1.0, update failed", "Disk full.", false},
        {"updated", behind(id, QStringLiteral("Mapmaker")), [&] { model->setUpdatedIDs({id}); },
         "Mapmaker, 1.0, updated", "", false},
        {"not tracked", notTracked(id, QStringLiteral("Mystery")), [] {}, "Mystery, 1.0, Ask for support ›", "", false},
        {"up to date", upToDate(id, QStringLiteral("Mapmaker")), [] {}, "Mapmaker, 1.0", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        list({c.record});
        c.arrange();
        InventoryRowPresenter presenter(rowServices(), model->records().first(),
                                        model->appStatus(model->records().first()));
        auto row =
            make("InventoryRow { width: 760 }", {{QStringLiteral("row"), QVariant::fromValue<QObject *>(&presenter)}});
        ASSERT_TRUE(row) << describe(harness.warnings).toStdString();
        const Heard said = heard(*row);
        EXPECT_EQ(said.role, QAccessible::ListItem);
        EXPECT_EQ(said.name, c.name);
        EXPECT_EQ(said.description, c.description);
        EXPECT_EQ(said.selected, c.selected);
        // The box and the row's button are still there to reach, inside it.
        const QString name = c.name.section(QStringLiteral(", "), 0, 0);
        EXPECT_TRUE(said.inside.contains(QStringLiteral("Select ") + name)) << said.inside.join(" | ").toStdString();
        // The box's label must match in full, but this one only in part: with a rollback it goes
        // on after the name, as in "View details for Mapmaker. Rollback available." The size of 1
        // also rules out the button being offered twice.
        EXPECT_TRUE(said.inside.filter(QStringLiteral("View details for ") + name).size() == 1)
            << said.inside.join(" | ").toStdString();
        // Nearly all cases share the ID com.app under the same name, so a selection, rollback,
        // update or failure left behind would show up in the next case. The row is still alive
        // while this is undone, so it must cope with these changes too.
        select({});
        rollbackIDs.clear();
        model->setUpdatedIDs({});
        history->setEntries({});
        model->editFailed([](FailedReleases &failed) { failed.entries.clear(); });
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(RowsQml, IgnoredAndSkippedRowsAreReadAsTheyShow)
{
    const QVariantMap app{{QStringLiteral("name"), QStringLiteral("Mapmaker")},
                          {QStringLiteral("bundleId"), QStringLiteral("com.app")},
                          {QStringLiteral("installedVersion"), QStringLiteral("1.0 (100)")}};
    auto ignored = make("IgnoredRow { width: 700 }", app);
    ASSERT_TRUE(ignored) << describe(harness.warnings).toStdString();
    Heard said = heard(*ignored);
    EXPECT_EQ(said.role, QAccessible::ListItem);
    EXPECT_EQ(said.name, QStringLiteral("Mapmaker, 1.0 (100), Stop ignoring"));
    EXPECT_FALSE(said.selected);
    EXPECT_TRUE(said.inside.contains(QStringLiteral("Select Mapmaker"))) << said.inside.join(" | ").toStdString();
    // Set after the row was built and first read, so the selected state must follow the property
    // and not just its first value.
    ignored->setProperty("isSelected", true);
    EXPECT_TRUE(heard(*ignored).selected);

    QVariantMap skippedApp = app;
    skippedApp.insert(QStringLiteral("skippedText"), QStringLiteral("skipped 2.0"));
    auto skipped = make("SkippedRow { width: 700 }", skippedApp);
    ASSERT_TRUE(skipped) << describe(harness.warnings).toStdString();
    // The skipped text takes its place between the installed version and the button's label, in
    // the order the row shows them.
    said = heard(*skipped);
    EXPECT_EQ(said.role, QAccessible::ListItem);
    EXPECT_EQ(said.name, QStringLiteral("Mapmaker, 1.0 (100), skipped 2.0, Stop skipping"));
    // The app's own button, which opens it, stays inside the row.
    EXPECT_TRUE(said.inside.contains(QStringLiteral("Mapmaker"))) << said.inside.join(" | ").toStdString();
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
