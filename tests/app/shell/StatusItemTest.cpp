/*
 * Checks the tray item's count, icon, panel and main-window request, in this process and over
 * D-Bus in child processes. A child is the same executable started with one option: the handlers
 * registered here each look for their own option, do that work and exit, so no test runs in the
 * child. The D-Bus test needs a chain of three processes: the test starts a tray child inside an X
 * server and a private bus, that child starts a watcher child on the same bus, and lines on
 * standard output carry the results back.
 */
#include "DelegateWorld.h"

#include "StandInStatusWatcher.h"
#include "app/MenuBarLabel.h"
#include "app/StatusItem.h"
#include "core/NotificationHub.h"
#include "records/AppTranslator.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/InMemoryUserDefaults.h"
#include "support/SessionBus.h"
#include "ui/dock/MenuBarIconRenderer.h"
#include "ui/foundation/Foundation.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QIcon>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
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
    // The body runs once all members exist, so the foundation reaches the engine after the item is
    // built but before a test can open the panel.
    explicit StatusWorld(PropertyValue::Dictionary settings = {})
        : world(std::move(settings))
    {
        foundation.attach(engine);
    }

    // Order matters here: the item is built from the members above it and is destroyed before
    // them.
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
                         // Counts each request but makes the window only on the first, so a
                         // repeated request shows in the counter and not as a second window.
                         ++sheetOpenings;
                         if (!sheet)
                             sheet = DelegateWorld::shownWindow(u"Quillmoss"_s);
                         return sheet.get();
                     }}};
};

const char *const watcherOption = "--status-notifier-watcher";
const char *const trayOption = "--tray-on-x11";

const ChildModeRegistration watcherMode([](int argc, char **argv) {
    if (argc != 2 || qstrcmp(argv[1], watcherOption) != 0)
        return;
    QCoreApplication application(argc, argv);
    StandInStatusWatcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is exported before the name is claimed, so a client that finds the name on the
    // bus finds the object answering too.
    if (!bus.registerObject(u"/StatusNotifierWatcher"_s, &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                | QDBusConnection::ExportAllProperties)
        || !bus.registerService(u"org.kde.StatusNotifierWatcher"_s))
        std::exit(2);
    // Printed only once the name is owned, since the parent waits for this line before it starts
    // its own tray. Output to a pipe is buffered in blocks, hence the flush.
    std::puts("ready");
    std::fflush(stdout);
    std::exit(application.exec());
});

// Asked over a connection of its own and answered while the loop turns: the item is served on
// this very thread.
QDBusMessage askItem(SessionBusConnection &other, const QString &service, const QString &method,
                     const QVariantList &arguments, const QString &interface = u"org.kde.StatusNotifierItem"_s)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, u"/StatusNotifierItem"_s, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = other.bus().asyncCall(call);
    waitUntil([&] { return pending.isFinished(); });
    return pending.reply();
}

// The tool tip's title, which carries its text.
QString toolTip(SessionBusConnection &other, const QString &service)
{
    const QDBusMessage reply = askItem(other, service, u"Get"_s, {u"org.kde.StatusNotifierItem"_s, u"ToolTip"_s},
                                       u"org.freedesktop.DBus.Properties"_s);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return u"no answer: "_s + reply.errorMessage();
    // Get wraps the value in a variant, and a structure inside a variant arrives as a
    // QDBusArgument to be unpacked by hand.
    const auto argument = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
    QString icon, title, text;
    // The fields have to be read in their order on the wire: icon name, a list of pixmaps, title,
    // text. The pixmaps are read only to get past them to the title.
    argument.beginStructure();
    argument >> icon;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title >> text;
    argument.endStructure();
    return u'"' + title + u'"';
}

// Runs as the tray child. The watcher comes first, so a tray host is already on the bus when the
// application starts; exit code 2 means it did not come up.
void reportTray(int argc, char **argv)
{
    QProcess watcher;
    watcher.start(ownExecutable(), {QString::fromLatin1(watcherOption)});
    if (nextLineOf(watcher) != "ready")
        std::exit(2);
    QApplication application(argc, argv);
    StatusWorld status;
    status.item.show();
    // For a line "registered a.b", field 0 is the word "registered" and the rest is "a.b", the
    // service to call. Only the word is printed, because the service name can differ from run to
    // run and the test compares fixed text.
    const QString registration = QString::fromUtf8(nextLineOf(watcher));
    std::printf("%s\n", registration.section(u' ', 0, 0).toUtf8().constData());
    const QString service = registration.section(u' ', 1);
    SessionBusConnection other;
    std::printf("tool tip at 0: %s\n", toolTip(other, service).toUtf8().constData());
    status.item.label().setCount(1234);
    std::printf("tool tip at 1234: %s\n", toolTip(other, service).toUtf8().constData());
    askItem(other, service, u"Activate"_s, {0, 0});
    waitUntil([&] { return status.item.panel() && status.item.panel()->isVisible(); });
    std::printf("panel after Activate: %s\n",
                status.item.panel() && status.item.panel()->isVisible() ? "shown" : "hidden");
    status.hub.post(u"openQuillmossSheet"_s);
    // value(0) gives a null pointer while no activation is recorded, so the sheet is tested first:
    // two nulls must not count as a match.
    std::printf("main window after the request: %s\n",
                status.sheet && status.world.presence.activations.value(0) == status.sheet.get()
                    ? "opened and activated"
                    : "not opened");
    std::fflush(stdout);
    // std::exit does not unwind this function, so the QProcess destructor would not end the
    // watcher; it is stopped by hand.
    watcher.kill();
    watcher.waitForFinished();
    std::exit(0);
}

const ChildModeRegistration trayMode([](int argc, char **argv) {
    if (argc == 2 && qstrcmp(argv[1], trayOption) == 0)
        reportTray(argc, argv);
});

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
    // The system locale comes from the environment, so each case runs in a child with its own
    // LC_ALL. The first letter picks the expected text: 'e' for en_US gives 1,234, and de_DE gives
    // 1.234.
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
    // The default locale belongs to the whole process; left as Japanese it would carry over into
    // later tests.
    QLocale::setDefault(before);
}

TEST(MenuBarIcon, TheCountSitsBesideTheGlyphInDigitsOfOneWidth)
{
    const QColor colour(0x20, 0x40, 0x60);
    const QImage alone = renderMenuBarIcon(glyph(), {}, colour, 22);
    EXPECT_EQ(alone.size(), QSize(22, 22));
    const QImage one = renderMenuBarIcon(glyph(), u"1"_s, colour, 22);
    // The icon has to reach past the 22-pixel glyph and 4 more pixels; the search for the count's
    // pixels below starts at that same x = 26.
    EXPECT_GT(one.width(), 22 + 4);
    // Both texts have four digits and one separator, so their widths match only if a narrow 1
    // takes the same room as an 8.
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
    // Without this a blank image would pass, since the loop would have compared nothing.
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
    // This pointer is used across the later toggles, so the test also relies on the panel being
    // hidden and shown again rather than rebuilt.
    QQuickWindow *panel = status.item.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->flags() & Qt::FramelessWindowHint);
    status.item.togglePanel();
    EXPECT_FALSE(panel->isVisible());

    status.item.togglePanel();
    // The panel must hold the focus before another window takes it, or there would be no loss of
    // focus to react to.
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
        // A new world for each setting starts with empty records, so the comparisons below show
        // exactly one policy and one activation: regular with the Dock setting on, accessory with
        // it off.
        StatusWorld status({{u"showInDock"_s, inDock}});
        status.hub.post(u"openQuillmossSheet"_s);
        EXPECT_EQ(status.sheetOpenings, 1);
        ASSERT_TRUE(status.sheet);
        EXPECT_EQ(status.world.presence.policies,
                  QList<Presence::Policy>{inDock ? Presence::Policy::regular : Presence::Policy::accessory});
        EXPECT_EQ(status.world.presence.activations, QList<QPointer<QWindow>>{status.sheet.get()});
    }
}

// The desktop's tray over D-Bus on an X server, with a watcher of our own on a bus of the
// test's own.
TEST(StatusItem, RegistersWithTheDesktopsTrayAndAnswersIt)
{
    const QString xvfbRun = QStandardPaths::findExecutable(u"xvfb-run"_s);
    const QString busSession = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    if (xvfbRun.isEmpty() || busSession.isEmpty())
        GTEST_SKIP() << "xvfb-run or dbus-run-session is not installed";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // main() forces the offscreen platform only after the child modes have run, so this xcb
    // setting holds in the tray child. The fixed locale makes 1234 print as 1,234.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"LC_ALL"_s, u"en_US.UTF-8"_s);
    child.setProcessEnvironment(environment);
    child.start(xvfbRun, {u"-a"_s, busSession, u"--"_s, ownExecutable(), QString::fromLatin1(trayOption)});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.readAllStandardOutput().toStdString(), "registered\n"
                                                           "tool tip at 0: \"\"\n"
                                                           "tool tip at 1234: \"1,234\"\n"
                                                           "panel after Activate: shown\n"
                                                           "main window after the request: opened and activated\n");
}
