#include "PageWindowFixture.h"

#include "model/QuillmossModel.h"
#include "support/Eventually.h"
#include "ui/detail/DetailPresenter.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <memory>

namespace quillmoss::test {
namespace {

class DetailSheetWindowQml : public PageWindowFixture
{
protected:
    static DetailPresenter *openDetail(QQuickItem &view)
    {
        QCoreApplication::processEvents();
        const QList<QQuickItem *> sheets = itemsOf(&view, "AppDetailView");
        if (sheets.size() != 1)
            return nullptr;
        return qobject_cast<DetailPresenter *>(sheets.first()->property("presenter").value<QObject *>());
    }

    // The shown item named `name` under `root`, depth first through shown items only.
    static QQuickItem *drawn(QQuickItem &root, const QString &name)
    {
        for (QQuickItem *item : root.childItems()) {
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                return item;
            if (QQuickItem *found = drawn(*item, name))
                return found;
        }
        return nullptr;
    }

    // A click in the middle of `item` as drawn in the window of `view`, which is drawn again
    // afterwards so the next click finds what the click changed.
    void click(QQuickItem &view, QQuickItem &item)
    {
        const QPointF middle = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
        QTest::mouseClick(item.window(), Qt::LeftButton, {}, middle.toPoint());
        QCoreApplication::processEvents();
        shot = harness.render(view);
    }

    // The window as last drawn.
    QImage shot;
};

TEST_F(DetailSheetWindowQml, EachOpeningStartsAfreshAndEscapeCloses)
{
    const AppRecord record = makeRecord(QStringLiteral("com.example.alpha"), QStringLiteral("2.0"));
    model->setRecords({record});
    const auto view = sheetView();
    ASSERT_TRUE(view);
    harness.render(*view);
    SheetViewPresenter &window = windowOf(*view);
    EXPECT_EQ(openDetail(*view), nullptr);

    window.setDetail(record);
    harness.render(*view);
    DetailPresenter *first = openDetail(*view);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->record().id(), "com.example.alpha");
    first->setShowsDetails(true);

    // Escape is a shortcut of the active window.
    view->window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    QTest::keyClick(view->window(), Qt::Key_Escape);
    EXPECT_FALSE(window.detail().has_value());
    // The closed sheet's view goes on the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openDetail(*view), nullptr);

    window.setDetail(record);
    harness.render(*view);
    DetailPresenter *again = openDetail(*view);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->showsDetails());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The action bar's buttons clicked as drawn in the whole window: a button that changes what the
// list shows calls the model and closes the sheet.
TEST_F(DetailSheetWindowQml, ClickedListActionsCallTheModelAndCloseTheSheet)
{
    const AppRecord record = makeRecord(QStringLiteral("com.example.alpha"), QStringLiteral("2.0"));
    struct Case {
        const char *button;
        const char *title;
        std::function<bool(const QuillmossModel &)> called;
    };
    const Case cases[] = {
        {"action_skip", "Skip version", [&](const QuillmossModel &m) { return m.isSkipped(record); }},
        {"action_ignore", "Ignore", [&](const QuillmossModel &m) { return m.ignoredIDs().contains(record.id()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        model->setIgnoredIDs({});
        model->unskipVersion(record.id());
        model->setRecords({record});
        const auto view = sheetView();
        ASSERT_TRUE(view);
        view->setSize({1100, 800});
        harness.render(*view);
        SheetViewPresenter &window = windowOf(*view);
        window.setDetail(record);
        harness.render(*view);
        ASSERT_TRUE(openDetail(*view));
        ASSERT_FALSE(c.called(*model));

        QQuickItem *button = drawn(*view, QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->property("title").toString(), QString::fromUtf8(c.title));
        click(*view, *button);
        EXPECT_TRUE(c.called(*model));
        EXPECT_FALSE(window.detail().has_value());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(openDetail(*view), nullptr);
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// "Roll back" keeps the sheet and draws the question over it; its Cancel keeps the sheet, its
// roll back closes it.
TEST_F(DetailSheetWindowQml, RollBackAsksOverTheSheetAndItsAnswerClosesIt)
{
    const AppRecord record = makeRecord(QStringLiteral("com.example.alpha"), QStringLiteral("2.0"),
                                        UpdateSource::sparkle, QStringLiteral("Alpha"));
    model->setRecords({record});
    backupFacts.keepsEarlierVersions = true;
    const auto view = sheetView();
    ASSERT_TRUE(view);
    view->setSize({1100, 800});
    harness.render(*view);
    SheetViewPresenter &window = windowOf(*view);
    window.setDetail(record);
    harness.render(*view);
    ASSERT_TRUE(openDetail(*view));

    const auto ask = [&] {
        QQuickItem *rollBack = drawn(*view, QStringLiteral("action_rollBack"));
        ASSERT_TRUE(rollBack);
        click(*view, *rollBack);
        // The kept data's summary loads before the question opens.
        ASSERT_TRUE(eventually([&] { return drawn(*view, QStringLiteral("rollbackAlert")) != nullptr; }));
    };
    ask();
    // With QUILLMOSS_SCREENSHOTS naming a folder, the question as drawn over the sheet.
    if (const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS"); !folder.isEmpty())
        shot.save(folder + QStringLiteral("/detail-rollback-alert.png"));
    QQuickItem *alert = drawn(*view, QStringLiteral("rollbackAlert"));
    EXPECT_EQ(alert->property("title").toString(), "Roll back Alpha?");
    EXPECT_EQ(alert->property("message").toString(), "This puts back the previous version of the app. Its data and "
                                                     "settings stay as they are now. You can undo this afterwards: "
                                                     "the newer version is kept.");
    QQuickItem *cancel = drawn(*alert, QStringLiteral("alertButton0"));
    QQuickItem *rollBack = drawn(*alert, QStringLiteral("alertButton1"));
    ASSERT_TRUE(cancel && rollBack);
    EXPECT_EQ(cancel->property("title").toString(), "Cancel");
    EXPECT_EQ(rollBack->property("title").toString(), "Roll back");
    // The question is drawn over the sheet, not inside it.
    EXPECT_GE(alert->width(), view->width());

    click(*view, *cancel);
    EXPECT_EQ(drawn(*view, QStringLiteral("rollbackAlert")), nullptr);
    EXPECT_TRUE(window.detail().has_value());

    ask();
    click(*view, *drawn(*view, QStringLiteral("alertButton1")));
    EXPECT_FALSE(window.detail().has_value());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openDetail(*view), nullptr);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
