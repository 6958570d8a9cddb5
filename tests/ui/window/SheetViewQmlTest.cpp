/*
 * Loads the window's QML with real presenters behind it and checks what can be seen only there:
 * that the files load, that scrolling and window limits reach the presenter, that the icon follows
 * the progress, and that both appearances render. The items come from one FoundationHarness
 * engine, either singly through create or as the whole main window through sheetView. That harness
 * gathers the warnings, and the tests that load QML end by expecting none, so a broken binding
 * fails them even when the item itself was made.
 */
#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "app/WindowProgressIcon.h"
#include "ui/window/HeaderPresenter.h"
#include "ui/window/SidebarPresenter.h"
#include "ui/window/StatusLinePresenter.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

// Joins the fixture's model and presenters with a QML engine. The harness is a member and the
// views are locals of the tests, so a view is gone before the engine it was made by.
class WindowQml : public WindowFixture
{
protected:
    std::unique_ptr<QQuickItem> create(const QString &file, const QVariantMap &properties = {})
    {
        // The file is named relative to the module's resource folder, and the properties are given
        // at creation, for files that need their presenter from the start. The caller owns the
        // item and has to check it for null.
        QQmlComponent component(&harness.engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Window/") + file));
        return FoundationHarness::createItem(component, properties);
    }

    // The main window with placeholder pages, as the app's content declares it.
    std::unique_ptr<QQuickItem> sheetView() { return mainWindow(harness.engine, nullptr, false); }

    // Declared in the derived class, so it is destroyed before the model and the other objects of
    // WindowFixture that its items refer to.
    FoundationHarness harness;
};

// Every QML file of the module loads on its own without a warning; a file this table does not
// know fails the test until it is added.
TEST_F(WindowQml, EveryFileLoadsWithoutAWarning)
{
    // Compared with the folder's listing as a list, not as a set, so a new name has to go in at
    // its sorted place.
    const QStringList known = {"FloatingNote.qml",
                               "HeaderBar.qml",
                               "MacUpdaterImportCard.qml",
                               "MainWindow.qml",
                               "ModalSheet.qml",
                               "PermissionSetupBanner.qml",
                               "QuestionDialog.qml",
                               "QuillmossUpdateNotice.qml",
                               "RescanControl.qml",
                               "ResultSharingCard.qml",
                               "SheetView.qml",
                               "ShortcutRecorder.qml",
                               "ShortcutRow.qml",
                               "ShortcutToastHost.qml",
                               "Sidebar.qml",
                               "StatusPill.qml"};
    EXPECT_EQ(QDir(QStringLiteral(":/qt/qml/Quillmoss/Window")).entryList({"*.qml"}, QDir::Files, QDir::Name), known);
    // The presenters live on the stack for the whole test, while each item made in the loop is
    // dropped at the end of its check, so no item outlasts what it points to.
    SheetViewPresenter &window = makePresenter();
    HeaderPresenter header({.window = window, .model = *model, .updateSelected = {}});
    SidebarPresenter sidebar(
        {.window = window, .model = *model, .tools = tools, .defaults = defaults, .isDark = {}, .reduceMotion = {}});
    StatusLinePresenter statusLine(window, *model, defaults, {});
    // Taking a QObject pointer makes every variant hold that same type, whichever presenter is
    // passed.
    const auto object = [](QObject *made) { return QVariant::fromValue(made); };
    // Files that are not listed here get an empty map from value() and must load without
    // properties.
    const QHash<QString, QVariantMap> given = {
        {"HeaderBar.qml", {{"presenter", object(&header)}}},
        {"Sidebar.qml", {{"presenter", object(&sidebar)}, {"window", object(&window)}}},
        {"SheetView.qml",
         {{"presenter", object(&window)},
          {"sidebarPresenter", object(&sidebar)},
          {"headerPresenter", object(&header)},
          {"statusLinePresenter", object(&statusLine)},
          {"context", object(&context())},
          {"buildsPages", false}}},
        {"ShortcutToastHost.qml", {{"shortcuts", object(&shortcuts)}}},
        {"StatusPill.qml", {{"presenter", object(&statusLine)}}}};
    // MainWindow.qml goes through sheetView, since it needs more than a map of properties. The
    // trace names the file when an item cannot be made; warnings add up over the whole loop and
    // are read once after it.
    for (const QString &file : known) {
        SCOPED_TRACE(file.toStdString());
        if (file == u"MainWindow.qml")
            EXPECT_TRUE(sheetView());
        else
            EXPECT_TRUE(create(file, given.value(file)));
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(WindowQml, OpensOnUpdatesAndShowsTheCompactBarPastTheHeadline)
{
    const auto view = sheetView();
    ASSERT_TRUE(view);
    QQuickWindow window;
    window.resize(1180, 744);
    // Sets the visual parent only; the unique pointer still owns the view.
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(1180, 744));
    window.show();
    // Taken from the view, because the content has a presenter of its own and the checks must look
    // at that one.
    SheetViewPresenter *presenter = &windowOf(*view);
    EXPECT_EQ(presenter->tab(), SheetTab::Updates);
    EXPECT_EQ(window.minimumWidth(), 1180);
    EXPECT_EQ(window.minimumHeight(), presenter->minimumHeight());
    EXPECT_EQ(clock.waiting(), 1) << "on screen: What's New waits to open";

    auto *scroller = view->findChild<QQuickItem *>(QStringLiteral("pageScroller"));
    ASSERT_TRUE(scroller);
    // Moves the real scroller to both sides of the limit, to show that its offset reaches the
    // presenter; 190 is still within the headline and 191 is past it.
    scroller->setProperty("contentY", 190);
    EXPECT_FALSE(presenter->scrolledPastHero());
    scroller->setProperty("contentY", 191);
    EXPECT_TRUE(presenter->scrolledPastHero());
    presenter->setTab(SheetTab::History);
    EXPECT_FALSE(presenter->scrolledPastHero());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

// The window's icon stands in for the Dock tile's drawing: it carries the progress while there
// is one and is plain again after.
TEST_F(WindowQml, WindowIconCarriesTheProgressWhileItShows)
{
    setPending({QStringLiteral("a")});
    QQuickWindow window;
    // Gives the icon an item that is already in a window, which is the window whose icon is read
    // below.
    QQuickItem item(window.contentItem());
    WindowProgressIcon icon;
    icon.setOver(&item);
    icon.setPresenter(&makePresenter());
    EXPECT_TRUE(window.icon().isNull());
    // Half of the download is enough for a progress; the test asks only whether an icon is there,
    // not what it looks like.
    model->setJobs({job("a", LoaderCellState::downloading, 1, 2)});
    EXPECT_FALSE(window.icon().isNull());
    model->setJobs({});
    EXPECT_TRUE(window.icon().isNull());
}

// With QUILLMOSS_SCREENSHOTS naming a folder, the window with a banner, both cards and a
// rollback is written there in both appearances for review.
TEST_F(WindowQml, RendersInBothAppearances)
{
    // Fills the area above the page: the permission banner, the sharing and import cards, and the
    // rollback, with a completion notice on top.
    makeSharingQuestionDue();
    model->setPermissionRecoveryRequested(true);
    model->setMacUpdaterOffer(MacUpdaterImport::Plan{
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
        {{QStringLiteral("d"), QStringLiteral("1")}, {QStringLiteral("e"), QStringLiteral("2")}}});
    model->setRollbackJob(RollbackJob{QStringLiteral("com.example.notes"), QStringLiteral("Notes")});
    model->showCompletionNotice(QStringLiteral("Ignored Notes."), {}, []() -> QCoro::Task<void> { co_return; });
    // Empty when the variable is not set, and then nothing is written. The folder has to exist
    // already, since saving does not create it and a failed save fails the test.
    const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // A view made for the appearance: a change of it fades the ground in over a moment.
        harness.foundation.appearance().apply(appearance);
        const auto view = sheetView();
        ASSERT_TRUE(view);
        view->setSize(QSizeF(1180, 744));
        const QImage shot = harness.render(*view);
        ASSERT_EQ(shot.size(), QSize(1180, 744));
        // The window glass differs between the appearances where nothing lies over it.
        const QColor corner = shot.pixelColor(4, 700);
        // Lightness runs from 0 to 255, so the corner must fall in the upper half for light and
        // the lower half for dark.
        EXPECT_EQ(corner.lightness() > 128, appearance == Appearance::light) << corner.name().toStdString();
        if (!folder.isEmpty()) {
            EXPECT_TRUE(
                shot.save(QDir(folder).filePath(appearance == Appearance::dark ? QStringLiteral("window-dark.png")
                                                                               : QStringLiteral("window-light.png"))));
        }
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
