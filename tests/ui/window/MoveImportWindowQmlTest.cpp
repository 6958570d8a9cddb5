#include "PageWindowFixture.h"

#include "ui/move/MoveImportPresenter.h"
#include "ui/move/MoveProgressPillPresenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>

#include <chrono>
#include <memory>

namespace quillmoss::test {
namespace {

using Kind = MoveCenter::ItemState::Kind;

class MoveImportWindowQml : public PageWindowFixture
{
protected:
    static MoveFile twoApps()
    {
        MoveFile file;
        file.macName = QStringLiteral("Old Mac");
        for (const char *id : {"com.example.a", "com.example.b"}) {
            MoveFile::App app;
            app.bundleID = QString::fromUtf8(id);
            app.name = app.bundleID;
            app.fileName = app.bundleID + QStringLiteral(".app");
            app.homebrewToken = QStringLiteral("tok");
            file.apps.append(app);
        }
        return file;
    }

    // Lets the window follow: loaders made inactive delete their items later.
    static void follow()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename Presenter>
    static Presenter *presenterOf(QQuickItem *item)
    {
        return item ? qobject_cast<Presenter *>(item->property("presenter").value<QObject *>()) : nullptr;
    }
};

// The sheet comes with the presented file and goes with it; once hidden while the import runs,
// the pill stands for it and its click brings the sheet back as it was, the pill sinking to the
// bottom edge and fading as it leaves.
TEST_F(MoveImportWindowQml, SheetWhilePresentedPillWhileHiddenAndRunning)
{
    harness.runMotionOn(clock);
    model->setPhase(QuillmossModel::Phase::ready);
    const auto view = sheetView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->findChild<QQuickItem *>(QStringLiteral("moveImportSheet")), nullptr);

    move.setPending(twoApps());
    move.setSelected({QStringLiteral("com.example.a")});
    move.setIsPresented(true);
    follow();
    auto *sheet = presenterOf<MoveImportPresenter>(view->findChild<QQuickItem *>(QStringLiteral("moveImportSheet")));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->headline(), QStringLiteral("2 apps to install"));
    EXPECT_EQ(view->findChild<QQuickItem *>(QStringLiteral("moveProgressPill")), nullptr);

    move.setIsRunning(true);
    move.setStates({{QStringLiteral("com.example.a"), {Kind::installing}}});
    sheet->pressButton();
    follow();
    EXPECT_FALSE(move.isPresented());
    EXPECT_EQ(view->findChild<QQuickItem *>(QStringLiteral("moveImportSheet")), nullptr);
    auto *pill =
        presenterOf<MoveProgressPillPresenter>(view->findChild<QQuickItem *>(QStringLiteral("moveProgressPill")));
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->text(), QStringLiteral("Setting up this Mac · 1 of 1"));

    harness.passFrames(std::chrono::milliseconds(600));
    QQuickItem *shown = view->findChild<QQuickItem *>(QStringLiteral("moveProgressPill"));
    EXPECT_EQ(shown->y(), 0);
    EXPECT_EQ(shown->opacity(), 1);

    pill->show();
    follow();
    EXPECT_TRUE(move.isRunning());
    EXPECT_NE(view->findChild<QQuickItem *>(QStringLiteral("moveImportSheet")), nullptr);
    harness.passFrames(std::chrono::milliseconds(96));
    QQuickItem *leaving = view->findChild<QQuickItem *>(QStringLiteral("moveProgressPill"));
    ASSERT_EQ(leaving, shown);
    EXPECT_GT(leaving->y(), 2);
    EXPECT_LT(leaving->y(), 22);
    EXPECT_GT(leaving->opacity(), 0.05);
    EXPECT_LT(leaving->opacity(), 0.95);
    harness.passFrames(std::chrono::milliseconds(600));
    follow();
    EXPECT_EQ(view->findChild<QQuickItem *>(QStringLiteral("moveProgressPill")), nullptr);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
