#include "DelegateWorld.h"

#include "app/MenuBarLabel.h"
#include "app/NotificationHub.h"
#include "app/StatusItem.h"
#include "records/AppTranslator.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/dock/MenuBarIconRenderer.h"
#include "ui/foundation/Foundation.h"

#include <QIcon>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const char *const labelOption = "--menu-bar-label";

// Prints what the label shows for 1234 in the locale the environment gives the process.
const ChildModeRegistration labelMode([](int argc, char **argv) {
    if (argc != 2 || qstrcmp(argv[1], labelOption) != 0)
        return;
    MenuBarLabel label;
    label.setCount(1234);
    std::printf("%s\n", label.text().toUtf8().constData());
    std::exit(0);
});

QImage glyph()
{
    return QIcon(u":/Assets/MenuBarIcon.svg"_s).pixmap(64, 64).toImage();
}

// A status item over a delegate world, with the panel's content on the app's foundation.
struct StatusWorld {
    explicit StatusWorld(PropertyValue::Dictionary settings = {})
        : world(std::move(settings))
    {
        foundation.attach(engine);
    }

    DelegateWorld world;
    const InMemoryUserDefaults global{{}, UserDefaults::Access::ReadOnly};
    const AppTranslator translator{world.defaults, global};
    Foundation foundation{world.defaults, translator, nullptr};
    QQmlEngine engine;
    NotificationHub hub;
    std::unique_ptr<QWindow> sheet;
    int sheetOpenings = 0;
    StatusItem item{{.engine = engine,
                     .defaults = world.defaults,
                     .presence = world.presence,
                     .hub = hub,
                     .openSheetWindow = [this]() -> QWindow * {
                         ++sheetOpenings;
                         if (!sheet)
                             sheet = DelegateWorld::shownWindow(u"Quillmoss"_s);
                         return sheet.get();
                     }}};
};

} // namespace

TEST(MenuBarLabel, TheCountIsGroupedInTheGivenLocaleAndHiddenBelowOne)
{
    const struct {
        qint64 count;
        const char *locale;
        QString text;
    } cases[] = {{0, "en_US", u""_s},         {-3, "en_US", u""_s},        {1, "en_US", u"1"_s},
                 {1234, "en_US", u"1,234"_s}, {1234, "de_DE", u"1.234"_s}, {1234567, "de_DE", u"1.234.567"_s}};
    for (const auto &c : cases)
        EXPECT_EQ(MenuBarLabel::countText(c.count, QLocale(QString::fromLatin1(c.locale))), c.text)
            << c.count << ' ' << c.locale;
}

TEST(MenuBarLabel, FollowsTheSystemsLocaleNotTheAppsLanguage)
{
    for (const char *system : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LC_ALL"_s, QString::fromLatin1(system));
        child.setProcessEnvironment(environment);
        child.start(ownExecutable(), {QString::fromLatin1(labelOption)});
        EXPECT_EQ(nextLineOf(child), QByteArray(system[0] == 'e' ? "1,234" : "1.234")) << system;
        child.waitForFinished();
    }
    // The app's language sets the default locale; the label does not look at it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Japanese));
    MenuBarLabel label;
    label.setCount(1234);
    EXPECT_EQ(label.text(), MenuBarLabel::countText(1234, QLocale::system()));
    QLocale::setDefault(before);
}

TEST(MenuBarIcon, TheCountSitsBesideTheGlyphInDigitsOfOneWidth)
{
    const QColor colour(0x20, 0x40, 0x60);
    const QImage alone = renderMenuBarIcon(glyph(), {}, colour, 22);
    EXPECT_EQ(alone.size(), QSize(22, 22));
    const QImage one = renderMenuBarIcon(glyph(), u"1"_s, colour, 22);
    EXPECT_GT(one.width(), 22 + 4);
    EXPECT_EQ(renderMenuBarIcon(glyph(), u"1,111"_s, colour, 22).width(),
              renderMenuBarIcon(glyph(), u"8,888"_s, colour, 22).width());
    // One colour: every pixel drawn is the colour, at some opacity.
    int drawn = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QColor pixel = one.pixelColor(x, y);
            if (pixel.alpha() < 255)
                continue;
            ++drawn;
            EXPECT_EQ(pixel.rgb(), colour.rgb()) << x << ',' << y;
        }
    }
    EXPECT_GT(drawn, 20);
    // The count's pixels lie right of the glyph.
    bool countDrawn = false;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 26; x < one.width(); ++x)
            countDrawn = countDrawn || one.pixelColor(x, y).alpha() > 0;
    EXPECT_TRUE(countDrawn);
}

TEST(StatusItem, TheToolTipAndIconFollowTheCount)
{
    StatusWorld status;
    EXPECT_EQ(status.item.tray().toolTip(), u""_s);
    const int plainWidth = status.item.tray().icon().availableSizes().value(0).width();
    status.item.label().setCount(1234);
    EXPECT_EQ(status.item.tray().toolTip(), MenuBarLabel::countText(1234, QLocale::system()));
    EXPECT_GT(status.item.tray().icon().availableSizes().value(0).width(), plainWidth);
    status.item.label().setCount(0);
    EXPECT_EQ(status.item.tray().toolTip(), u""_s);
}

TEST(StatusItem, ActivationTogglesABorderlessPanelThatLeavesWithTheFocus)
{
    StatusWorld status;
    status.item.togglePanel();
    QQuickWindow *panel = status.item.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->flags() & Qt::FramelessWindowHint);
    status.item.togglePanel();
    EXPECT_FALSE(panel->isVisible());

    status.item.togglePanel();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    const auto other = DelegateWorld::shownWindow(u"Other"_s);
    other->requestActivate();
    EXPECT_TRUE(eventually([&] { return !panel->isVisible(); }));
}

TEST(StatusItem, ThePanelsOpenBringsTheMainWindowForward)
{
    StatusWorld status;
    const auto sheet = DelegateWorld::shownWindow(u"Quillmoss"_s);
    status.world.delegate.setSheetWindow(sheet.get());
    sheet->hide();
    status.item.togglePanel();
    status.item.openSheet();
    EXPECT_FALSE(status.item.panel()->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(status.world.presence.activations.last(), sheet.get());
}

TEST(StatusItem, ARequestToOpenTheMainWindowOpensItWithTheDockSetting)
{
    for (const bool inDock : {true, false}) {
        StatusWorld status({{u"showInDock"_s, inDock}});
        status.hub.post(u"openQuillmossSheet"_s);
        EXPECT_EQ(status.sheetOpenings, 1);
        ASSERT_TRUE(status.sheet);
        EXPECT_EQ(status.world.presence.policies,
                  QList<Presence::Policy>{inDock ? Presence::Policy::regular : Presence::Policy::accessory});
        EXPECT_EQ(status.world.presence.activations, QList<QPointer<QWindow>>{status.sheet.get()});
    }
}
