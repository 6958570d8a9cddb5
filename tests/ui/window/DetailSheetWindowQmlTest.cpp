#include "PageWindowFixture.h"

#include "model/QuillmossModel.h"
#include "ui/detail/DetailPresenter.h"

#include <QQuickItem>
#include <QTest>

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
    EXPECT_FALSE(window.property("hasDetail").toBool());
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

} // namespace
} // namespace quillmoss::test
