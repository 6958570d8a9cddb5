/*
 * Tests the What's New sheet as a live QML window: how it is placed over its host, how it closes,
 * and what closing writes to the defaults and the model. The fixture builds engine, foundation,
 * model and host, present() opens the sheet and waits until it is active, and a test then sends
 * key and mouse events. Closing is watched through a QPointer that turns null when the window is
 * destroyed. QML warnings are gathered during the test and reported as failures at its end.
 */
#include "app/WhatsNewSheet.h"
#include "app/WhatsNewPresenter.h"
#include "app/WhatsNewView.h"
#include "records/AppTranslator.h"
#include "support/Eventually.h"
#include "support/ModelFixture.h"
#include "ui/foundation/Foundation.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// The sheet as the app presents it, over a shown host window, in an engine with the app's
// foundation, over a real model on in-memory defaults.
class WhatsNewSheet : public ModelFixture
{
protected:
    WhatsNewSheet()
    {
        foundation.attach(engine);
        engine.setOutputWarningsToStandardError(false);
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) { warnings += list; });
        host.resize(1180, 744);
        host.show();
    }

    ~WhatsNewSheet() override
    {
        for (const QQmlError &warning : std::as_const(warnings))
            ADD_FAILURE() << warning.toString().toStdString();
    }

    WhatsNewPresenter::Stores stores(QList<WhatsNewItem> items = WhatsNewPresenter::editionItems())
    {
        return {.model = *model, .defaults = defaults, .screenHeight = {}, .items = std::move(items)};
    }

    // Presents the sheet and waits until it takes keys.
    QQuickWindow *present(std::function<void()> onDismiss = {})
    {
        QQuickWindow *sheet = presentWhatsNew(engine, stores(), host, std::move(onDismiss));
        // ASSERT macros need a function that returns void, so these are EXPECTs and a null sheet
        // goes back to the caller, which has to assert it before use.
        EXPECT_TRUE(sheet);
        if (sheet) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        }
        return sheet;
    }

    static QQuickItem *find(QQuickWindow &window, const char *name)
    {
        auto *item = window.findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_TRUE(item) << name;
        return item;
    }

    std::optional<QString> seen() const { return defaults.stringValue(WhatsNewView::seenKey); }

    // Members are destroyed from the bottom up: the host window and the model go before the
    // engine, and the engine before the foundation attached to it.
    const InMemoryUserDefaults global{{}, UserDefaults::Access::ReadOnly};
    AppTranslator translator{defaults, global};
    Foundation foundation{defaults, translator, nullptr};
    QQmlEngine engine;
    QList<QQmlError> warnings;
    std::unique_ptr<QuillmossModel> model = makeModel();
    QQuickWindow host;
};

TEST_F(WhatsNewSheet, ReturnPressesGotItWhichAcknowledgesTheEditionAndCloses)
{
    QPointer<QQuickWindow> sheet = present();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 660);
    EXPECT_EQ(sheet->transientParent(), &host);
    EXPECT_EQ(sheet->modality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(find(*sheet, "kicker")->property("text").toString(), "WHAT’S NEW IN 1.5.2");

    QTest::keyClick(sheet.data(), Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return !sheet; }));
    EXPECT_EQ(seen(), "1.5.2");
    // "Got it" answers the question with the shown choice.
    EXPECT_TRUE(model->resultSharingAsked());
    // Nothing was clicked, so true is the choice the sheet starts with.
    EXPECT_TRUE(model->shareUpdateResults());
}

TEST_F(WhatsNewSheet, EscapeAcknowledgesOnlyThroughTheHostsOnDismiss)
{
    QPointer<QQuickWindow> sheet = present();
    ASSERT_TRUE(sheet);
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !sheet; }));
    EXPECT_EQ(seen(), std::nullopt);
    EXPECT_FALSE(model->resultSharingAsked());

    int dismissals = 0;
    // The same Escape now leaves a record only because this callback writes it; the first sheet
    // had no callback and stored nothing.
    sheet = present([&] {
        ++dismissals;
        WhatsNewView::markSeen(defaults);
    });
    ASSERT_TRUE(sheet);
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !sheet; }));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(seen(), "1.5.2");
}

TEST_F(WhatsNewSheet, StaysOnTheScreenOverAHostSmallerThanItAtTheScreensEdge)
{
    const QRect area = host.screen()->availableGeometry();
    struct Case {
        const char *corner;
        QPoint hostAt;
    };
    // Centred on the 200-pixel host at the left edge, a sheet 660 wide would start at 100 - 330 =
    // -230 from that edge, so in both corners its place has to be corrected to fit.
    const Case cases[] = {
        {"top left", area.topLeft()},
        {"bottom right", area.bottomRight() - QPoint(200, 150)},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.corner);
        host.setGeometry(QRect(each.hostAt, QSize(200, 150)));
        QPointer<QQuickWindow> sheet = present();
        ASSERT_TRUE(sheet);
        const QRect placed = sheet->geometry();
        // Checked first, because a sheet larger than the screen could not fit wherever it was put,
        // and the failure would look like a placement fault.
        ASSERT_LE(placed.width(), area.width()) << "the sheet is wider than the test's screen";
        ASSERT_LE(placed.height(), area.height()) << "the sheet is taller than the test's screen";
        EXPECT_TRUE(area.contains(placed))
            << placed.x() << ',' << placed.y() << ' ' << placed.width() << 'x' << placed.height();
        QTest::keyClick(sheet.data(), Qt::Key_Escape);
        EXPECT_TRUE(eventually([&] { return !sheet; }));
    }
}

TEST_F(WhatsNewSheet, TheTitleBarsCloseAcknowledgesAndAClickOnTheCardsTextToggles)
{
    QPointer<QQuickWindow> sheet = present();
    ASSERT_TRUE(sheet);
    auto *scroller = find(*sheet, "whatsNewScroller");
    QQuickItem *title = find(*sheet, "shareTitle");
    QQuickItem *box = find(*sheet, "shareBox");
    ASSERT_TRUE(scroller && title && box);
    // The card is the last thing in the column.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    EXPECT_TRUE(box->property("checked").toBool());
    // The click is aimed at the title's centre, not the box, and mapToScene turns that point into
    // window coordinates, scrolling included.
    QTest::mouseClick(sheet.data(), Qt::LeftButton, {},
                      title->mapToScene(QPointF(title->width() / 2, title->height() / 2)).toPoint());
    EXPECT_FALSE(box->property("checked").toBool());

    QQuickItem *close = nullptr;
    for (auto *item : sheet->findChildren<QQuickItem *>()) {
        // A type defined in QML has a generated class name that begins with the type's name and
        // goes on with a suffix, so only the start is compared.
        if (QString::fromLatin1(item->metaObject()->className()).startsWith("CloseButton"))
            close = item;
    }
    ASSERT_TRUE(close);
    QTest::mouseClick(sheet.data(), Qt::LeftButton, {},
                      close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    EXPECT_TRUE(eventually([&] { return !sheet; }));
    EXPECT_EQ(seen(), "1.5.2");
    // The box was unticked above, and closing by the title bar saves that choice along with the
    // fact that the question was answered.
    EXPECT_EQ(defaults.boolValue("shareUpdateResults"), false);
    EXPECT_EQ(defaults.boolValue("resultSharingAsked"), true);
}

TEST_F(WhatsNewSheet, AnOddItemLeavesAnEmptyCellWhileTheRowKeepsItsHeight)
{
    // Three items in rows of two make two rows: One and Two in the first, Three alone in the
    // second with an empty cell beside it.
    WhatsNewPresenter presenter(stores({{"list.bullet", "One", "Short.", std::nullopt},
                                        {"list.bullet", "Two", "Short.", QStringLiteral("New")},
                                        {"list.bullet", "Three",
                                         "A detail long enough to wrap over several lines of its half of the grid, "
                                         "so that its cell is taller than a one-line cell would be.",
                                         std::nullopt}}));
    QQmlComponent component(&engine, QUrl("qrc:/qt/qml/Quillmoss/App/WhatsNewView.qml"));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{"presenter", QVariant::fromValue<QObject *>(&presenter)}})));
    ASSERT_TRUE(view);
    QQuickWindow window;
    // setParentItem() only places the view in the window; ownership stays with the unique_ptr. The
    // window is declared later, so it is destroyed before the view.
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(view->implicitWidth(), view->implicitHeight()));
    window.resize(view->size().toSize());
    window.show();
    EXPECT_EQ(view->width(), 660);

    QList<QQuickItem *> rows;
    auto *grid = view->findChild<QQuickItem *>("grid");
    ASSERT_TRUE(grid);
    for (auto *item : grid->childItems()) {
        if (item->objectName() == u"gridRow")
            rows.append(item);
    }
    ASSERT_EQ(rows.size(), 2);
    // Sorted by position, so that first and last mean top and bottom whatever order the children
    // come in.
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    const QList<QQuickItem *> cells = rows.last()->childItems();
    ASSERT_EQ(cells.size(), 2);
    EXPECT_TRUE(cells.at(0)->isVisible());
    EXPECT_FALSE(cells.at(1)->isVisible());
    // The wrapped detail must make this cell taller than the one-line row, or the two height
    // checks after it would prove little.
    EXPECT_GT(cells.at(0)->implicitHeight(), rows.first()->height());
    EXPECT_EQ(rows.last()->height(), cells.at(0)->implicitHeight());
    EXPECT_EQ(cells.at(0)->height(), rows.last()->height());
}

} // namespace
