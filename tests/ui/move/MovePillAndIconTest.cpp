/*
 * Tests the progress pill's text and click, and which picture an app gets in the import: its
 * installed bundle, the icon stored in the move file, or neither. The pill tests drive the
 * fixture's center through its setters and read the presenter built over it. The icon tests create
 * bundles in the fixture's folders and call MoveIcons directly, and the last one follows an icon
 * from a pending file through MoveImportPresenter to rendered pixels.
 */
#include "ui/move/MoveIcons.h"
#include "ui/move/MoveImportPresenter.h"
#include "ui/move/MoveProgressPillPresenter.h"

#include "FoundationHarness.h"
#include "move/MoveCenterFixture.h"

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Kind = MoveCenter::ItemState::Kind;

// While apps remain, the number shown is one past the finished count: 1 finished of 5 reads "2 of
// 5". Once finished equals total and the run still goes on, as with 4 of 4 or 0 of 0, the text
// turns to the command-line tools. After the end, failures take precedence over the installed
// count.
TEST(MoveProgressPill, TextFollowsTheRun)
{
    const struct {
        int failed, total, finished;
        bool isFinished;
        QString text;
    } cases[] = {
        {2, 5, 5, true, u"Finished. 2 apps couldn’t be installed."_s},
        {0, 3, 3, true, u"Finished. 3 apps installed."_s},
        {0, 0, 0, true, u"Finished. 0 apps installed."_s},
        {0, 5, 1, false, u"Setting up this Mac · 2 of 5"_s},
        {0, 4, 4, false, u"Installing command-line tools"_s},
        {0, 0, 0, false, u"Installing command-line tools"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoveProgressPillPresenter::text(c.failed, c.total, c.finished, c.isFinished), c.text);
}

// Puts a counter in place of the window. The pill's callback captures the fixture and raises
// windowsShown, so that counter is declared first and is ready when the pill is built.
class MovePillTest : public MoveCenterTest
{
protected:
    int windowsShown = 0;
    MoveProgressPillPresenter pill{center, [this] { ++windowsShown; }};
};

// An app with a default state counts towards the total but not as finished: one installed, one
// installing and one untouched read "2 of 3".
TEST_F(MovePillTest, CountsEveryAppTheRunTookOn)
{
    center.setIsRunning(true);
    center.setStates({{u"com.a"_s, {Kind::installed}}, {u"com.b"_s, {Kind::installing}}, {u"com.c"_s, {}}});
    EXPECT_EQ(pill.text(), u"Setting up this Mac · 2 of 3"_s);
    center.setIsRunning(false);
    center.setStates({{u"com.a"_s, {Kind::installed}},
                      {u"com.b"_s, ItemState::failed(u"No."_s)},
                      {u"com.c"_s, ItemState::failed(u"No."_s)}});
    center.setIsFinished(true);
    EXPECT_EQ(pill.text(), u"Finished. 2 apps couldn’t be installed."_s);
    EXPECT_TRUE(pill.hasFailures());
}

// A click brings the sheet back as it stands, and the window forward even when the sheet is
// already presented.
TEST_F(MovePillTest, ShowPresentsTheSheetAndBringsTheWindowForward)
{
    center.setPending(makeFile({{"com.a", "A.app", "a"}}));
    center.setIsRunning(true);
    center.setStates({{u"com.a"_s, {Kind::installing}}});
    // A copy, so that the states after both clicks are compared with those from before the first.
    const MoveCenter::ItemStates before = center.states();
    pill.show();
    EXPECT_TRUE(center.isPresented());
    EXPECT_EQ(windowsShown, 1);
    pill.show();
    EXPECT_EQ(windowsShown, 2);
    EXPECT_EQ(center.states(), before);
    EXPECT_TRUE(center.isRunning());

    // An empty callback is allowed: show() then still has to present the sheet.
    MoveProgressPillPresenter withoutWindow{center, {}};
    center.setIsPresented(false);
    withoutWindow.show();
    EXPECT_TRUE(center.isPresented());
}

// Encodes an 8 by 8 image of one colour in memory. The buffer writes straight into `bytes`, which
// is complete once save() returns.
QByteArray png(QColor colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test gets its own MoveIcons, so cached icons last from one choose() call to the next within
// a test and never into another test.
class MoveIconsTest : public MoveCenterTest
{
protected:
    // The app id is the same for every call; only the file name and the icon vary. nullopt stands
    // for no stored icon, which is a different input from empty bytes.
    App appWith(const char *fileName, std::optional<QByteArray> icon)
    {
        App app = makeApp({"com.example.a", fileName});
        app.icon = std::move(icon);
        return app;
    }

    MoveIcons icons{applications()};
};

// A bundle is chosen only if the app is marked installed and its file lies in the applications
// folder itself. Here.app marked as not installed, Home.app in the home folder and a name that
// leads out of the folder all fall back to the stored icon. Empty bytes, or bytes that don't
// decode as an image, give neither a path nor an image.
TEST_F(MoveIconsTest, InstalledBundleElseStoredIconElsePlaceholder)
{
    makeBundle(applications(), "Here.app");
    makeBundle(testHome() + u"/Applications"_s, "Home.app");
    makeBundle(systemRoot(), "Outside.app");
    const QByteArray red = png(Qt::red);
    const struct {
        const char *what;
        const char *fileName;
        std::optional<QByteArray> icon;
        bool installed;
        bool bundle;
        bool image;
    } cases[] = {
        {"installed in /Applications", "Here.app", red, true, true, false},
        {"not yet installed", "Here.app", red, false, false, true},
        {"installed in the home folder", "Home.app", red, true, false, true},
        {"installed, no icon, not in /Applications", "Home.app", std::nullopt, true, false, false},
        {"a name that climbs out", "../Outside.app", red, true, false, true},
        {"icon that is no image", "Gone.app", QByteArray("\x89PNG\r\n\x1a\nnot really"), false, false, false},
        {"empty icon", "Gone.app", QByteArray(), false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MoveIcons::Choice choice = icons.choose(appWith(c.fileName, c.icon), c.installed);
        EXPECT_EQ(!choice.bundlePath.isEmpty(), c.bundle);
        if (c.bundle) {
            EXPECT_EQ(choice.bundlePath, applications() + u"/Here.app"_s);
        }
        EXPECT_EQ(!choice.image.isNull(), c.image);
    }
}

// The cache knows an icon by its app and its bytes: new bytes under the same id decode anew.
TEST_F(MoveIconsTest, NewIconBytesAreDecodedAgain)
{
    const QImage first = icons.choose(appWith("A.app", png(Qt::red)), false).image;
    const QImage again = icons.choose(appWith("A.app", png(Qt::red)), false).image;
    const QImage changed = icons.choose(appWith("A.app", png(Qt::blue)), false).image;
    // png() encodes a new array for each call, so equal keys show that the bytes are compared and
    // not their address. Decoding a second time would give a QImage with another cacheKey().
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(QColor(changed.pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(first.pixel(0, 0)), QColor(Qt::red));
}

// A row's icon is asked of the import's presenter by the app's position and drawn in full.
TEST_F(MoveIconsTest, RowIconIsDrawnFromThePresenter)
{
    FoundationHarness harness;
    MoveFile file = makeFile({{"com.example.a", "A.app", "a"}, {"com.example.b", "B.app", "b"}});
    // The icon goes to the second app, so the view has to pass on index 1 to get it.
    file.apps[1].icon = png(Qt::red);
    center.setPending(file);
    MoveImportPresenter sheet{{.move = center, .appStore = {}, .applications = applications()}};
    ASSERT_TRUE(sheet.installRows().at(1).hasIcon);

    QQmlComponent component(&harness.engine);
    component.setData("import Quillmoss.Move\nimport QtQuick\nMoveAppIcon { size: 24; hasIcon: true }", QUrl());
    // No image is handed over here: the item gets the presenter as `images` and the app's position
    // as `index`, and has to fetch the picture through them.
    const std::unique_ptr<QQuickItem> icon = FoundationHarness::createItem(
        component, {{u"images"_s, QVariant::fromValue<QObject *>(&sheet)}, {u"index"_s, 1}});
    ASSERT_TRUE(icon);
    const QImage drawn = harness.render(*icon);
    EXPECT_EQ(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(Qt::red));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
