/*
 * Shows headlines and empty states in a real window and drives them with clicks, property changes
 * and passing frames. A test builds its view with show(), finds what is on screen by its text,
 * climbs from a text to its button and clicks that, then checks signals, accessible texts and the
 * collected warnings. The window, the harness and the current item are shared by the fixture's
 * methods, and show() has to succeed first because the text lookups dereference the item. The
 * motion tests put animation on a fake clock and step it with passFrames().
 */
#include "FoundationHarness.h"

#include "ui/foundation/ScribbleStroke.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace quillmoss;

namespace {

// A headline or an empty state shown alone in a window, under the pointer as the user meets it.
class HeadlineViews : public testing::Test
{
protected:
    // `qml` imports the pages' module; its root takes the initial `properties`.
    QQuickItem *show(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Foundation\nimport Quillmoss.Pages\nimport QtQuick\n" + qml, QUrl());
        // The fixture owns the root and callers only borrow the returned pointer. A second show()
        // deletes the earlier root, and with it the items found under it.
        item = test::FoundationHarness::createItem(component, properties);
        if (!item)
            return nullptr;
        // This sets the visual parent only; the root is still deleted through `item`.
        item->setParentItem(window.contentItem());
        // A root that reports no width or height still gets a window of 1 by 1, so there is
        // something to expose.
        window.resize(qMax(1, int(item->width())), qMax(1, int(item->height())));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return item.get();
    }

    // The texts on screen that read `text`.
    QList<QQuickItem *> withText(const QString &text) const
    {
        QList<QQuickItem *> found;
        collect(*item, text, found);
        return found;
    }

    // Expects exactly one match. With none it returns null, which buttonOf() passes on, so a test
    // can assert on the result before using it.
    QQuickItem *oneWithText(const QString &text) const
    {
        const QList<QQuickItem *> found = withText(text);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }

    // Walks depth first through the children of `from`, leaving out `from` itself, and appends
    // matches in child order.
    static void collect(QQuickItem &from, const QString &text, QList<QQuickItem *> &found)
    {
        for (QQuickItem *child : from.childItems()) {
            // Visibility already includes the ancestors, but opacity is the item's own value, so
            // the subtree of a fully transparent item has to be skipped here. An item that is
            // still fading in counts as shown.
            if (!child->isVisible() || child->opacity() == 0)
                continue;
            // A rolling count is one text, whatever columns its digits turn in.
            const bool count = QString::fromLatin1(child->metaObject()->className()).startsWith(u"RollingCount");
            if ((count || child->inherits("QQuickText")) && child->property("text").toString() == text)
                found.append(child);
            // Descending into a count could find its digits as texts of their own and spoil the
            // number of matches.
            if (!count)
                collect(*child, text, found);
        }
    }

    // The button `text` is the label of.
    static QQuickItem *buttonOf(QQuickItem *text)
    {
        // Climbs the visual parents and ends with null if no button is above the text, which is
        // how a test tells plain text from a link.
        while (text && !text->inherits("QQuickAbstractButton"))
            text = text->parentItem();
        return text;
    }

    // The click goes to the window at the centre of the target, not to the item itself, so the
    // target must already be laid out and uncovered. Scene coordinates are the window's own.
    void click(QQuickItem &target)
    {
        const QPointF centre = target.mapToScene(QPointF(target.width() / 2, target.height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    void expectNoWarnings() const
    {
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }

    // Members are destroyed in reverse order: the item goes before the window that shows it and
    // the harness whose engine made it, and the clock outlives the harness that is given it.
    test::FakeClock clock;
    test::FoundationHarness harness;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
};

// Builds one entry of a Hero's `parts`. The text is read as UTF-8 because the tests use a
// typographic apostrophe.
QVariantMap part(const char *text, bool isLink)
{
    return {{QStringLiteral("text"), QString::fromUtf8(text)}, {QStringLiteral("isLink"), isLink}};
}

// An item without an accessible interface gives a marker text, so the comparison fails with a
// readable message instead of dereferencing null.
QString accessibleText(QQuickItem &item, QAccessible::Text kind)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&item);
    return accessible ? accessible->text(kind) : QStringLiteral("(not accessible)");
}

} // namespace

TEST_F(HeadlineViews, ALinkPartClicksWithItsPlaceAndPlainPartsTakeNoClickOrFocus)
{
    QQuickItem *hero = show(
        "Hero { lead: \"Some apps\"; scribbled: \"weren’t checked.\"; subline: \"hidden\" }",
        {{QStringLiteral("parts"), QVariantList{part("3 apps couldn’t be checked", true), part("<b>quiet</b>", false),
                                                part("The rest are up to date", true)}}});
    ASSERT_TRUE(hero);
    // The hero is known here only as a QQuickItem, so the signal declared in QML is named by its
    // signature string.
    QSignalSpy activated(hero, SIGNAL(partActivated(int)));

    // Parts replace the subline on screen.
    EXPECT_TRUE(withText(QStringLiteral("hidden")).isEmpty());
    QQuickItem *first = buttonOf(oneWithText(QStringLiteral("3 apps couldn’t be checked")));
    QQuickItem *last = buttonOf(oneWithText(QStringLiteral("The rest are up to date")));
    QQuickItem *plain = oneWithText(QStringLiteral("<b>quiet</b>"));
    ASSERT_TRUE(first && last && plain);
    EXPECT_FALSE(buttonOf(plain));
    EXPECT_TRUE(first->activeFocusOnTab());
    EXPECT_FALSE(plain->activeFocusOnTab());
    EXPECT_EQ(first->property("cursorShape").toInt(), int(Qt::PointingHandCursor));

    click(*last);
    click(*plain);
    click(*first);
    // Three clicks but two signals: the one on the plain part, made between the others, must add
    // nothing.
    ASSERT_EQ(activated.size(), 2);
    // The place counts plain parts too, so the second link reports 2 and not 1.
    EXPECT_EQ(activated[0][0].toInt(), 2);
    EXPECT_EQ(activated[1][0].toInt(), 0);

    // Two dots: none before the first part.
    EXPECT_EQ(withText(QStringLiteral("·")).size(), 2);
    // The subline stays what assistive technology reads as the headline's value.
    EXPECT_EQ(accessibleText(*hero, QAccessible::Name), QStringLiteral("Some apps weren’t checked."));
    EXPECT_EQ(accessibleText(*hero, QAccessible::Description), QStringLiteral("hidden"));
    expectNoWarnings();
}

TEST_F(HeadlineViews, ASublineShowsWhenThereAreNoPartsAndALonePartHasNoDot)
{
    QQuickItem *hero = show(R"(Column {
        Hero { objectName: "sublined"; lead: "12 apps"; scribbled: "can update."; subline: "1.2 GB · none critical" }
        Hero { objectName: "single"; lead: "Everything is"; scribbled: "up to date."; parts: [{ text: "40 apps scanned", isLink: true }] }
    })");
    ASSERT_TRUE(hero);
    EXPECT_EQ(withText(QStringLiteral("1.2 GB · none critical")).size(), 1);
    EXPECT_EQ(withText(QStringLiteral("40 apps scanned")).size(), 1);
    // Both heroes are in the one Column, so this covers the subline and the lone part together.
    EXPECT_TRUE(withText(QStringLiteral("·")).isEmpty());
    expectNoWarnings();
}

TEST_F(HeadlineViews, InventoryHeroShowsTheLinkAndTheMenuOnlyWithSomethingBehindThem)
{
    QQuickItem *hero = show("InventoryHero { visibleCount: 40 }");
    ASSERT_TRUE(hero);
    EXPECT_EQ(withText(QStringLiteral("40 apps")).size(), 1);
    EXPECT_TRUE(withText(QStringLiteral("·")).isEmpty());
    EXPECT_TRUE(withText(QStringLiteral("Filtered 0")).isEmpty());

    // The row places its parts when the window polishes before a frame; a click aims at them only
    // once a frame shows them.
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    // show() sized the window to the hero alone, and the menu entries clicked further down need
    // room inside it.
    window.resize(800, 500);
    hero->setProperty("notSupportedCount", 3);
    hero->setProperty(
        "hiddenCategories",
        QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Games")}, {QStringLiteral("count"), 4}},
                     QVariantMap{{QStringLiteral("name"), QStringLiteral("Tools")}, {QStringLiteral("count"), 2}}});
    // Only one dot is expected, although both the link and the filter button appear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty() && withText(QStringLiteral("·")).size() == 1; }, 2000))
        << withText(QStringLiteral("·")).size();
    QSignalSpy notSupported(hero, SIGNAL(showNotSupported()));
    click(*buttonOf(oneWithText(QStringLiteral("3 can’t update yet"))));
    EXPECT_EQ(notSupported.size(), 1);

    // The menu's button carries the one sum in its label and, for assistive technology, its value.
    QQuickItem *button = buttonOf(oneWithText(QStringLiteral("Filtered 6")));
    // The 6 is the sum of the hidden categories, 4 for Games and 2 for Tools.
    ASSERT_TRUE(button);
    EXPECT_EQ(accessibleText(*button, QAccessible::Name), QStringLiteral("Filtered apps"));
    EXPECT_EQ(accessibleText(*button, QAccessible::Description), QStringLiteral("6 apps hidden by category filters"));
    auto *menu = hero->property("menu").value<QObject *>();
    ASSERT_TRUE(menu);
    click(*button);
    // `opened` turns true only when the opening transition is over, so the entries are in place
    // before one of them is clicked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 2000));
    QStringList shown;
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i));
        ASSERT_TRUE(entry);
        auto *content = entry->property("contentItem").value<QQuickItem *>();
        // An entry's text is either on its content item or spread over that item's children, whose
        // texts are then joined in order.
        QString text = content ? content->property("text").toString() : QString();
        if (text.isEmpty() && content) {
            for (QQuickItem *child : content->childItems())
                text += child->property("text").toString();
        }
        shown.append(text);
    }
    // The entry without text stays in the list as an empty string and takes index 3, which puts
    // "Manage filters" at index 4, where it is fetched below.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Hidden by category filters"), QStringLiteral("4 · Games"),
                                  QStringLiteral("2 · Tools"), QString(), QStringLiteral("Manage filters")}));

    QSignalSpy manage(hero, SIGNAL(manageFilters()));
    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, last), Q_ARG(int, 4));
    ASSERT_TRUE(last);
    click(*last);
    EXPECT_EQ(manage.size(), 1);
    expectNoWarnings();
}

TEST_F(HeadlineViews, AnEmptyStateWithoutAnActionHasNoButton)
{
    QQuickItem *empty = show(R"(EmptyState {
        width: 600
        title: "Reading version numbers."
        body: "Only version numbers are compared. Nothing leaves this Mac."
        glyph: "reading"
    })");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->property("shown").toBool(); }, 2000));
    // findChildren() returns hidden items as well, so a button that is there but invisible fails
    // this too.
    for (QQuickItem *child : empty->findChildren<QQuickItem *>())
        EXPECT_FALSE(child->inherits("QQuickAbstractButton")) << child->metaObject()->className();
    // The body is the last thing in the state.
    const QString bodyText = QStringLiteral("Only version numbers are compared. Nothing leaves this Mac.");
    // The lookup skips transparent items, so the body can't be found until it starts to fade in.
    // oneWithText() doesn't wait, hence the wait before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !withText(bodyText).isEmpty(); }, 2000));
    QQuickItem *body = oneWithText(bodyText);
    ASSERT_TRUE(body);
    // Once it has risen into place, 24 points of margin follow it and nothing else.
    const auto bodyBottom = [&] { return body->mapRectToItem(empty, body->boundingRect()).bottom(); };
    // The position is measured anew at each poll while the body moves. In a state 300 high, its
    // bottom has to settle within half a point of 276.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(bodyBottom() - (empty->height() - 24)) < 0.5; }, 2000))
        << bodyBottom() << " in " << empty->height();
    expectNoWarnings();
}

TEST_F(HeadlineViews, AnEmptyStatesButtonRunsItsAction)
{
    QQuickItem *empty = show(R"(EmptyState {
        width: 600
        title: "Nothing set aside."
        body: "Ignore apps from their details or select them on Apps."
        glyph: "ignored"
        actionTitle: "Browse apps"
    })");
    ASSERT_TRUE(empty);
    QSignalSpy activated(empty, SIGNAL(activated()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !withText(QStringLiteral("Browse apps")).isEmpty(); }, 2000));
    QQuickItem *button = buttonOf(oneWithText(QStringLiteral("Browse apps")));
    ASSERT_TRUE(button);
    // The label is found as soon as the button is no longer fully transparent; the click waits
    // until it has faded in completely.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->opacity() == 1; }, 2000));
    click(*button);
    EXPECT_EQ(activated.size(), 1);
    expectNoWarnings();
}

TEST_F(HeadlineViews, TheCheckMarkDrawsItselfInUnlessReduceMotionKeepsTheCallersTick)
{
    // `tick` is the value the caller passes in and `settled` the one expected after the frames.
    // Only an unticked mark without reduce motion changes, from 0 to 1; with reduce motion 0 stays
    // 0, and a tick of 1 stays 1 either way.
    struct Case {
        bool reduceMotion;
        double tick;
        double settled;
    } const cases[] = {{false, 0, 1}, {true, 0, 0}, {true, 1, 1}, {false, 1, 1}};
    // Set before any view is made, so the mark is still at the caller's tick when drawn() is first
    // read.
    harness.runMotionOn(clock);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reduceMotion << " " << c.tick);
        harness.desktop.set({.reduceMotion = c.reduceMotion});
        QQuickItem *empty = show(R"(EmptyState { width: 500; title: "Nothing waiting."; glyph: "clear" })",
                                 {{QStringLiteral("tick"), c.tick}});
        ASSERT_TRUE(empty);
        auto *check = empty->findChild<ScribbleStroke *>();
        ASSERT_TRUE(check);
        EXPECT_EQ(check->drawn(), c.tick);
        EXPECT_TRUE(QTest::qWaitFor([&] { return empty->property("shown").toBool(); }, 2000));
        // 800 ms let the mark finish drawing itself; under reduce motion a few frames are enough
        // to show that it stays put.
        harness.passFrames(std::chrono::milliseconds(c.reduceMotion ? 50 : 800));
        EXPECT_EQ(check->drawn(), c.settled);
        // The view goes before the next round changes the desktop setting, so it can't react to
        // that change.
        item.reset();
    }
    expectNoWarnings();
}

TEST_F(HeadlineViews, UnderReduceMotionTheTextsAppearAtOnceAndTheDecorationsStayAtRest)
{
    harness.desktop.set({.reduceMotion = true});
    harness.runMotionOn(clock);
    QQuickItem *empty = show(
        R"(EmptyState { width: 500; title: "Nothing waiting."; body: "No installable updates."; glyph: "clear" })");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->property("shown").toBool(); }, 2000));
    QQuickItem *title = oneWithText(QStringLiteral("Nothing waiting."));
    ASSERT_TRUE(title);
    // Read before any frames are passed, so a title still fading in would be below 1 here. The
    // opacity is checked on the title's parent.
    EXPECT_EQ(title->parentItem()->opacity(), 1);
    // Past the spring's 0.6 s and the drift's 0.4 s delay.
    harness.passFrames(std::chrono::milliseconds(900));
    QQuickItem *art = nullptr;
    // The art is recognised by having a `drift` property; if several items had one, the last would
    // be taken.
    for (QQuickItem *child : empty->findChildren<QQuickItem *>()) {
        if (child->property("drift").isValid())
            art = child;
    }
    ASSERT_TRUE(art);
    EXPECT_EQ(art->property("drift").toDouble(), 0);

    // The fan-out still springs into place: each decoration full size, centred where the
    // geometry rests it, in points from the art's centre.
    const struct {
        const char *shape;
        QPointF centre;
        double angle;
    } resting[] = {
        {"disc", {-52, -34}, 0}, {"square", {50, 34}, 45}, {"ring", {44, -44}, 0}, {"sparkle", {-46, 38}, 0}};
    const QPointF artCentre(art->width() / 2, art->height() / 2);
    // These are the places without drift. Drifting would put the disc at (-52, -38) and the ring
    // at (42, -47), so a decoration that moved on would fail here.
    for (const auto &rest : resting) {
        SCOPED_TRACE(rest.shape);
        QQuickItem *decoration = nullptr;
        for (QQuickItem *child : art->childItems()) {
            if (child->property("shape").toString() == QLatin1String(rest.shape))
                decoration = child;
        }
        ASSERT_TRUE(decoration);
        EXPECT_EQ(decoration->scale(), 1);
        EXPECT_EQ(decoration->opacity(), 1);
        EXPECT_EQ(decoration->rotation(), rest.angle);
        // Position and size are the values before scale and rotation, so the sum gives the centre
        // for the turned square too. In an art 200 wide, a square 10 wide at x 145 has its centre
        // at 150, which is 50 from the middle.
        EXPECT_EQ(QPointF(decoration->x() + decoration->width() / 2, decoration->y() + decoration->height() / 2)
                      - artCentre,
                  rest.centre);
    }
    expectNoWarnings();
}
