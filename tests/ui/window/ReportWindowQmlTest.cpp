#include "PageWindowFixture.h"

#include "model/QuillmossModel.h"
#include "ui/menubar/ReportSheetPresenter.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

// The main window presenting the problem report for the app the model reports, over a context
// that knows an HTTP client; the build has no support server.
class ReportWindowQml : public PageWindowFixture
{
protected:
    // The window of one app with an update, then its report asked for.
    void openReport()
    {
        const AppRecord record = makeRecord(QStringLiteral("com.example.alpha"), QStringLiteral("2.0"));
        model->setRecords({record});
        model->setPhase(QuillmossModel::Phase::ready);
        view = sheetView();
        ASSERT_TRUE(view);
        EXPECT_EQ(item("reportSheet"), nullptr);

        model->setReportingRecord(record);
        QCoreApplication::processEvents();
        sheet = item("reportSheet");
        ASSERT_TRUE(sheet);
        presenter = qobject_cast<ReportSheetPresenter *>(sheet->property("presenter").value<QObject *>());
        ASSERT_TRUE(presenter);
    }

    QQuickItem *item(const char *name) const { return view->findChild<QQuickItem *>(QString::fromLatin1(name)); }

    std::unique_ptr<QQuickItem> view;
    QQuickItem *sheet = nullptr;
    ReportSheetPresenter *presenter = nullptr;
};

TEST_F(ReportWindowQml, TheReportedAppGetsTheSheetUntilItIsDismissed)
{
    ASSERT_NO_FATAL_FAILURE(openReport());
    // A pending update, nothing in the history: the app seems to show a wrong version.
    EXPECT_EQ(presenter->kind(), QStringLiteral("wrong"));

    // Without a support server nothing is sent and the sheet says so.
    presenter->setEmail(QStringLiteral("ada@example.com"));
    QSignalSpy finished(presenter, &ReportSheetPresenter::sendFinished);
    presenter->send();
    ASSERT_TRUE(finished.size() == 1 || finished.wait(5000));
    EXPECT_EQ(presenter->error(), QStringLiteral("Reports are unavailable right now. Please try again."));
    EXPECT_TRUE(http.requests().isEmpty());

    QMetaObject::invokeMethod(sheet, "dismiss");
    QCoreApplication::processEvents();
    // The loader lets go of the sheet by a deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(model->reportingRecord().has_value());
    EXPECT_EQ(item("reportSheet"), nullptr);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// A move file opened while the report is up covers the report; the report, and what was typed in
// it, are still there once the import is dismissed.
TEST_F(ReportWindowQml, TheReportOutlivesAMoveImportOverIt)
{
    ASSERT_NO_FATAL_FAILURE(openReport());
    presenter->setEmail(QStringLiteral("ada@example.com"));

    MoveFile file;
    file.macName = QStringLiteral("Old Mac");
    MoveFile::App app;
    app.bundleID = app.name = QStringLiteral("com.example.b");
    app.fileName = app.bundleID + QStringLiteral(".app");
    file.apps.append(app);
    move.setPending(file);
    move.setIsPresented(true);
    QCoreApplication::processEvents();
    ASSERT_NE(item("moveImportSheet"), nullptr);
    EXPECT_EQ(item("reportSheet"), sheet);

    move.dismiss();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(item("moveImportSheet"), nullptr);
    ASSERT_EQ(item("reportSheet"), sheet);
    EXPECT_EQ(presenter->email(), QStringLiteral("ada@example.com"));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
