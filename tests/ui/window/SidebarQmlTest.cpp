/*
 * Drives the window's sidebar with key presses, clicks and mouse moves, then reads the outcome
 * from the items' properties, the presenters and the fake framework. The fixture joins the pieces:
 * the test tells the framework what it found, the updater follows it, and the view gets that
 * updater as a property. Tests of the whole window call showWindow first, since it makes the view
 * that find searches. Two kinds of time run side by side: waits for layout and animation use real
 * time, while hover tips move only with passTime. The last test needs no view and loads one
 * control by itself.
 */
#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "app/AppUpdater.h"
#include "app/FakeUpdateFramework.h"
#include "model/QuillmossModel.h"
#include "ui/foundation/HoverTipPresenter.h"
#include "ui/window/SidebarPresenter.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

// The window as the app's content makes it, in a window of its own, with the program's updater
// over a framework the test answers for.
class SidebarQml : public WindowFixture
{
protected:
    SidebarQml()
    {
        // Hover tips wait on the test's clock.
        harness.foundation.setClock(clock);
        // The plain pointer is taken before the move, because `owned` gives up the object there.
        // It lets the tests steer the framework after the updater has received it.
        auto owned = std::make_unique<FakeUpdateFramework>();
        framework = owned.get();
        updater = std::make_unique<AppUpdater>(std::move(owned), PropertyValue::Dictionary{}, clock);
    }

    // False, with the reason recorded, when the window could not be made.
    bool showWindow(int height = 744)
    {
        // The updater goes in as a bare QObject pointer, which keeps nothing alive, so it must
        // outlive the view.
        view = mainWindow(harness.engine, nullptr, false,
                          {{QStringLiteral("updater"), QVariant::fromValue<QObject *>(updater.get())}});
        if (!view)
            return false;
        window.resize(1180, height);
        // This sets the visual parent only; the unique_ptr still owns the view.
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(1180, height));
        window.show();
        // Activation is asynchronous and Qt shortcuts fire only in an active window, so a window
        // that never becomes active in time gives false too.
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
    }

    // Searches the view's QObject children at any depth by objectName, hidden items included.
    // Gives null when nothing matches, and needs a view made by showWindow.
    QQuickItem *find(const char *name) { return view->findChild<QQuickItem *>(QString::fromLatin1(name)); }

    // The match is exact, so a width still on its way to the target does not count. Gives false
    // after 3 seconds of real time.
    bool waitForWidth(QQuickItem &item, qreal width)
    {
        return QTest::qWaitFor([&] { return item.width() == width; }, 3000);
    }

    // Moves the clock on and lets the waits it ended resume.
    void passTime(std::chrono::milliseconds step)
    {
        clock.advance(step);
        QCoreApplication::processEvents();
        // A second pass delivers what handlers run by the first may have posted.
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the order here matters: the view goes first,
    // while the window it sits in, the updater it points to and the harness with the QML engine
    // still exist.
    FoundationHarness harness;
    FakeUpdateFramework *framework = nullptr;
    std::unique_ptr<AppUpdater> updater;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
};

TEST_F(SidebarQml, ControlCommandSCollapsesToSeventySixAndBack)
{
    ASSERT_TRUE(showWindow());
    QQuickItem *sidebar = find("sidebar");
    QQuickItem *collapseEntry = find("collapseEntry");
    ASSERT_TRUE(sidebar && collapseEntry);
    EXPECT_EQ(sidebar->width(), 236);
    EXPECT_EQ(collapseEntry->property("title").toString(), u"Hide sidebar");

    // Command is Ctrl here and Control is Meta.
    QTest::keyClick(&window, Qt::Key_S, Qt::MetaModifier | Qt::ControlModifier);
    EXPECT_TRUE(waitForWidth(*sidebar, 76)) << sidebar->width();
    EXPECT_EQ(collapseEntry->property("title").toString(), u"Show sidebar");
    EXPECT_EQ(collapseEntry->width(), 44);

    QTest::keyClick(&window, Qt::Key_S, Qt::MetaModifier | Qt::ControlModifier);
    EXPECT_TRUE(waitForWidth(*sidebar, 236)) << sidebar->width();
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // Lets anything the key press queued run before the width is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->width(), 236) << "Ctrl+S alone is not the toggle";
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The footer and the notice above it sit at the bottom, but a short window must not slide them
// over the page entries: at least 24 stays between, collapsed (a taller mark slot) or not.
TEST_F(SidebarQml, FooterKeepsItsGapBelowTheEntriesOnAShortWindow)
{
    struct Case {
        int height;
        bool collapsed;
        bool pinnedToBottom;
    };
    // Pinned means that the footer ends exactly 16 above the sidebar's bottom: at 728 in a sidebar
    // 744 high. At 420 there is no room for that, so the gap to the entries wins.
    const Case cases[] = {{744, false, true}, {744, true, true}, {420, false, false}, {420, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.collapsed ? " collapsed" : " expanded"));
        // Without the reset, the assignment in showWindow would delete the old view only after the
        // new one was built, and two views would share the model and updater for a while.
        view.reset();
        ASSERT_TRUE(showWindow(c.height));
        framework->found(QStringLiteral("2.4"), QStringLiteral("240"));
        QQuickItem *sidebar = find("sidebar");
        QQuickItem *entries = find("pageEntries");
        QQuickItem *footer = find("sidebarFooter");
        QQuickItem *notice = find("updateNotice");
        ASSERT_TRUE(sidebar && entries && footer && notice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice->opacity() == 1; }, 3000));
        // The shortcut toggles, and a new view may open in the state the last round left. Pressing
        // it only when the width is wrong works from either state: a view that opens at 236 gets
        // the key for a collapsed case and none for an expanded one.
        if (sidebar->width() != (c.collapsed ? 76 : 236))
            QTest::keyClick(&window, Qt::Key_S, Qt::MetaModifier | Qt::ControlModifier);
        ASSERT_TRUE(waitForWidth(*sidebar, c.collapsed ? 76 : 236));

        const qreal entriesBottom = entries->y() + entries->height();
        // Half a unit is allowed for fractional layout, so 23.5 passes.
        EXPECT_GE(footer->y() - entriesBottom, 24 - 0.5);
        // Both sides are booleans, so the short windows also fail if the footer does sit at the
        // bottom.
        EXPECT_EQ(footer->y() + footer->height() == sidebar->height() - 16, c.pinnedToBottom)
            << "footer " << footer->y() << "+" << footer->height() << " in " << sidebar->height();
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The view reports the end of each phase of the turn; without those reports the mark would
// stay edge-on and never take a click again.
TEST_F(SidebarQml, MarkTurnSwitchesTheAppearanceAndComesToRest)
{
    ASSERT_TRUE(showWindow());
    auto *sidebar = qvariant_cast<SidebarPresenter *>(viewOf(*view).property("sidebarPresenter"));
    QQuickItem *mark = find("mark");
    ASSERT_TRUE(sidebar && mark);
    // Scene coordinates are what mouseClick needs here, as the view fills the window from its
    // origin. The point serves both clicks because the sidebar keeps its width in this test.
    const QPoint centre = mark->mapToScene(QPointF(20, mark->height() / 2)).toPoint();

    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    // The turn reads 90 as soon as the click returns; the new appearance and the return to 0 come
    // later and have to be waited for.
    EXPECT_EQ(sidebar->markTurn(), 90);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->appearance() == Appearance::dark; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar->markTurn() == 0; }, 5000)) << sidebar->markTurn();
    EXPECT_FALSE(sidebar->markLifted());

    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(sidebar->markTurn(), 90) << "at rest, the mark turns again";
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(SidebarQml, NoticeFollowsTheUpdaterAndTipsItsTextWhenCompact)
{
    ASSERT_TRUE(showWindow());
    QQuickItem *notice = view->findChild<QQuickItem *>(QStringLiteral("updateNotice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisible()) << "no version known yet";

    // The version carries markup on purpose: the notice must show the tags as typed, which the
    // text and its PlainText format confirm below.
    framework->found(QStringLiteral("2.4 <b>beta</b>"), QStringLiteral("240"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 3000));
    auto *text = notice->findChild<QQuickItem *>(QStringLiteral("noticeText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->property("text").toString(), u"Update to 2.4 <b>beta</b>");
    EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText);

    QTest::keyClick(&window, Qt::Key_S, Qt::MetaModifier | Qt::ControlModifier);
    ASSERT_TRUE(waitForWidth(*find("sidebar"), 76));
    EXPECT_FALSE(text->isVisible()) << "compact: the arrow alone";
    EXPECT_LT(notice->width(), 30);

    auto *tip = notice->findChild<HoverTipPresenter *>();
    ASSERT_TRUE(tip);
    // Taken after the collapse, because the notice has become narrower and its old centre may lie
    // outside it.
    const QPoint centre = notice->mapToScene(QPointF(notice->width() / 2, notice->height() / 2)).toPoint();
    QTest::mouseMove(&window, centre);
    // The hover must have arrived before the clock moves, or the time passed would not count
    // towards the tip's delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->hovering(); }, 1000));
    // The delay is 350 ms: after 349 the tip is still hidden, and one more millisecond shows it.
    passTime(349ms);
    EXPECT_FALSE(tip->showing());
    passTime(1ms);
    EXPECT_TRUE(tip->showing());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(SidebarQml, NoticeTakesNoClicksWhileTheUpdaterCannotCheck)
{
    ASSERT_TRUE(showWindow());
    framework->found(QStringLiteral("2.4"), QStringLiteral("240"));
    QQuickItem *notice = view->findChild<QQuickItem *>(QStringLiteral("updateNotice"));
    ASSERT_TRUE(notice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible() && notice->opacity() == 1; }, 3000));
    const QPoint centre = notice->mapToScene(QPointF(notice->width() / 2, notice->height() / 2)).toPoint();

    framework->setCanCheck(false);
    // The updater's own answer is awaited, not just the framework's flag, so the click meets a
    // sidebar whose updater already refuses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updater->canCheck(); }, 1000));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(framework->userChecks, 0);

    framework->setCanCheck(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return updater->canCheck(); }, 1000));
    // The same point now starts a check, which proves that the zero above came from the refusal
    // and not from a click that missed.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(framework->userChecks, 1) << "the click starts the check that shows the framework's window";
}

// The control alone, so its click reaches no scan.
TEST_F(SidebarQml, RescanButtonNamesItselfAndIgnoresClicksWhileScanning)
{
    QQmlComponent component(&harness.engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Window/RescanControl.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // The properties are set before the component completes, so its bindings see them from the
    // start. The cast gives null if the root is not an item, and the local pointer destroys the
    // control before the fixture's window.
    std::unique_ptr<QQuickItem> control(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("stamp"), QStringLiteral("Checked 5 minutes ago")},
         {QStringLiteral("busyLabel"), QStringLiteral("Checking for updates")}})));
    ASSERT_TRUE(control);
    window.resize(320, 60);
    control->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *button = control->findChild<QQuickItem *>(QStringLiteral("rescanButton"));
    ASSERT_TRUE(button);
    // The signal is declared in QML and has no C++ member to point at, hence the string form.
    QSignalSpy rescans(control.get(), SIGNAL(rescan()));
    // Asks afresh at each call, so it reads the name as it is now; a button without an accessible
    // interface gives an empty string.
    const auto accessibleName = [&] {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        return face ? face->text(QAccessible::Name) : QString();
    };
    const QPoint centre = button->mapToScene(QPointF(14, 14)).toPoint();
    EXPECT_EQ(accessibleName(), u"Check for updates now");
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(rescans.count(), 1);

    control->setProperty("scanning", true);
    EXPECT_EQ(accessibleName(), u"Checking for updates");
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    // Still 1, the count from before the scan: the second click added nothing.
    EXPECT_EQ(rescans.count(), 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
