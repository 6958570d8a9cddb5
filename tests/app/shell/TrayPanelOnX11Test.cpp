/*
 * Opens the tray icon's panel on an X server and checks what it shows for a scanned sample model.
 * The test starts its own executable with an option; the handler for that option builds the app's
 * wiring, shows the tray item, activates it over D-Bus and prints four lines, which the test then
 * reads back. That child starts a second one as the tray host, and waits for its "ready" line
 * before creating the application.
 */
#include "DelegateWorld.h"
#include "ScannedSampleMac.h"
#include "StandInStatusWatcher.h"
#include "app/StatusItem.h"
#include "app/WindowContexts.h"
#include "core/NotificationHub.h"
#include "model/QuillmossModel.h"
#include "platform/LauncherBadge.h"
#include "platform/Platform.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/SessionBus.h"
#include "ui/foundation/Foundation.h"
#include "ui/menubar/MenuBarPanelPresenter.h"
#include "ui/window/ShortcutCenter.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const char *const watcherOption = "--panel-status-watcher";
const char *const panelOption = "--tray-panel-on-x11";

const ChildModeRegistration watcherMode([](int argc, char **argv) {
    if (argc != 2 || qstrcmp(argv[1], watcherOption) != 0)
        return;
    QCoreApplication application(argc, argv);
    StandInStatusWatcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Object first, name second: whoever sees the name can already call the object. If either step
    // fails, exit code 2 ends this process before "ready", and the parent gives up as well.
    if (!bus.registerObject(u"/StatusNotifierWatcher"_s, &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                | QDBusConnection::ExportAllProperties)
        || !bus.registerService(u"org.kde.StatusNotifierWatcher"_s))
        std::exit(2);
    std::puts("ready");
    std::fflush(stdout);
    std::exit(application.exec());
});

QByteArray nextLine(QProcess &process)
{
    // Waits up to 10 seconds at a time for a whole line. If the process ends or stays silent,
    // readLine() gives what there is, perhaps nothing, which the caller's comparison with "ready"
    // turns into a failure.
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    return process.readLine().trimmed();
}

// The text of the first visible item named "headline" under `item`, in drawing order.
QString headlineUnder(QQuickItem &item)
{
    for (QQuickItem *child : item.childItems()) {
        if (child->objectName() == u"headline" && child->isVisible())
            return child->property("text").toString();
        // A depth-first search; an empty result counts as not found, so a visible headline without
        // text below one child does not stop the search among its siblings.
        if (const QString found = headlineUnder(*child); !found.isEmpty())
            return found;
    }
    return {};
}

// The presenter of the first item named "menuBarPanel" under `item`.
MenuBarPanelPresenter *panelPresenterUnder(QQuickItem &item)
{
    for (QQuickItem *child : item.childItems()) {
        if (child->objectName() == u"menuBarPanel")
            return child->findChild<MenuBarPanelPresenter *>();
        // Null from a deeper level, be it no panel or a panel without a presenter, lets the search
        // go on with the next child.
        if (MenuBarPanelPresenter *found = panelPresenterUnder(*child))
            return found;
    }
    return nullptr;
}

// Exit code 2 means no tray host and 3 no scanned sample; the test shows either as a failed exit
// code.
void reportPanel(int argc, char **argv)
{
    QProcess watcher;
    watcher.start(ownExecutable(), {QString::fromLatin1(watcherOption)});
    if (nextLine(watcher) != "ready")
        std::exit(2);
    QApplication application(argc, argv);
    ScannedSampleMac mac;
    if (!mac.isReady())
        std::exit(3);
    AppWiring &wiring = mac.wiring();
    DelegateWorld delegates;
    QQmlEngine engine;
    wiring.foundation().attach(engine);
    NotificationHub hub;
    ShortcutCenter shortcuts{*wiring.platform().defaults, wiring.platform().clock};
    WindowContexts contexts(wiring, {.shortcuts = shortcuts,
                                     .notices = hub,
                                     .ownInfo = {},
                                     .openSettings = [] {},
                                     .badge = LauncherBadge::launcherEntry()});
    StatusItem item{{.engine = engine,
                     .defaults = delegates.defaults,
                     .presence = delegates.presence,
                     .hub = hub,
                     .openSheetWindow = [] { return nullptr; },
                     .panelRoots = {{u"context"_s, QVariant::fromValue<QObject *>(&contexts.panel())}}}};
    // The item needs the panel's context when it is built and the contexts need the item, so the
    // second link is made here, before the item is shown.
    contexts.setStatusItem(&item);
    item.show();
    const QString service = QString::fromUtf8(nextLine(watcher)).section(u' ', 1);
    SessionBusConnection other;
    QDBusMessage call = QDBusMessage::createMethodCall(service, u"/StatusNotifierItem"_s,
                                                       u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
    call.setArguments({0, 0});
    // Sent without blocking: the item answers on this same thread, so a blocking call would hold
    // up the loop that has to serve it.
    QDBusPendingCall pending = other.bus().asyncCall(call);
    waitUntil([&] { return pending.isFinished() && item.panel() && item.panel()->isVisible(); });
    QQuickWindow *panel = item.panel();
    std::printf("panel: %s, %d wide\n", panel && panel->isVisible() ? "shown" : "hidden", panel ? panel->width() : 0);
    std::printf("headline: %s\n", panel ? headlineUnder(*panel->contentItem()).toUtf8().constData() : "none");
    std::printf("pending: %lld\n", static_cast<long long>(wiring.model().pendingUpdates().size()));
    // The panel's way to the main window puts the panel away.
    MenuBarPanelPresenter *presenter = panel ? panelPresenterUnder(*panel->contentItem()) : nullptr;
    if (presenter)
        presenter->openQuillmoss();
    // A presenter is found only if the panel exists, so panel->isVisible() is not reached with a
    // null panel.
    std::printf("after opening the window: %s\n", !presenter           ? "no presenter"
                                                  : panel->isVisible() ? "shown"
                                                                       : "hidden");
    std::fflush(stdout);
    // std::exit skips the locals' destructors, so the watcher is ended here.
    watcher.kill();
    watcher.waitForFinished();
    std::exit(0);
}

const ChildModeRegistration panelMode([](int argc, char **argv) {
    if (argc == 2 && qstrcmp(argv[1], panelOption) == 0)
        reportPanel(argc, argv);
});

} // namespace

// The tray item on an X server and a bus of its own, over the sample Mac after a scan:
// activating it shows the menu bar panel with the headline of the updates the scan found, and
// the panel's way to the main window puts it away.
TEST(TrayPanel, ActivatingTheTrayItemShowsThePanel)
{
    const QString xvfbRun = QStandardPaths::findExecutable(u"xvfb-run"_s);
    const QString busSession = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    if (xvfbRun.isEmpty() || busSession.isEmpty())
        GTEST_SKIP() << "xvfb-run or dbus-run-session is not installed";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"LC_ALL"_s, u"en_US.UTF-8"_s);
    child.setProcessEnvironment(environment);
    child.start(xvfbRun, {u"-a"_s, busSession, u"--"_s, ownExecutable(), QString::fromLatin1(panelOption)});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], u"panel: shown, 340 wide"_s);
    // For "pending: 3" field 1 is 3, and the headline must then read "3 updates". The count is
    // taken from the child's model instead of being fixed here, and at least 2 is required because
    // the expected text is plural.
    const int pending = lines[2].section(u' ', 1).toInt();
    EXPECT_GE(pending, 2) << "the sample Mac offers several updates";
    EXPECT_EQ(lines[1], u"headline: %1 updates"_s.arg(pending));
    EXPECT_EQ(lines[3], u"after opening the window: hidden"_s);
}
