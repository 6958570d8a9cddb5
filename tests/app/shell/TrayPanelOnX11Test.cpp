#include "DelegateWorld.h"
#include "PanelHostStandIn.h"
#include "StandInStatusWatcher.h"
#include "app/NotificationHub.h"
#include "app/StatusItem.h"
#include "records/AppTranslator.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/SessionBus.h"
#include "ui/foundation/Foundation.h"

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

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
        if (const QString found = headlineUnder(*child); !found.isEmpty())
            return found;
    }
    return {};
}

void reportPanel(int argc, char **argv)
{
    QProcess watcher;
    watcher.start(ownExecutable(), {QString::fromLatin1(watcherOption)});
    if (nextLine(watcher) != "ready")
        std::exit(2);
    QApplication application(argc, argv);
    DelegateWorld delegates;
    const InMemoryUserDefaults global{{}, UserDefaults::Access::ReadOnly};
    const AppTranslator translator{delegates.defaults, global};
    Foundation foundation{delegates.defaults, translator, nullptr};
    QQmlEngine engine;
    foundation.attach(engine);
    NotificationHub hub;
    PanelHostStandIn host;
    StatusItem item{{.engine = engine,
                     .defaults = delegates.defaults,
                     .presence = delegates.presence,
                     .hub = hub,
                     .openSheetWindow = [] { return nullptr; },
                     .panelRoots = {{u"sheetHost"_s, QVariant::fromValue<QObject *>(&host)}}}};
    item.show();
    const QString service = QString::fromUtf8(nextLine(watcher)).section(u' ', 1);
    SessionBusConnection other;
    QDBusMessage call = QDBusMessage::createMethodCall(service, u"/StatusNotifierItem"_s,
                                                       u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
    call.setArguments({0, 0});
    QDBusPendingCall pending = other.bus().asyncCall(call);
    waitUntil([&] { return pending.isFinished() && item.panel() && item.panel()->isVisible(); });
    QQuickWindow *panel = item.panel();
    std::printf("panel: %s, %d wide\n", panel && panel->isVisible() ? "shown" : "hidden", panel ? panel->width() : 0);
    std::printf("headline: %s\n", panel ? headlineUnder(*panel->contentItem()).toUtf8().constData() : "none");
    std::fflush(stdout);
    watcher.kill();
    watcher.waitForFinished();
    std::exit(0);
}

const ChildModeRegistration panelMode([](int argc, char **argv) {
    if (argc == 2 && qstrcmp(argv[1], panelOption) == 0)
        reportPanel(argc, argv);
});

} // namespace

// The tray item on an X server and a bus of its own: activating it shows the menu bar panel
// over the model, with the model's headline.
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
    EXPECT_EQ(child.readAllStandardOutput().toStdString(), "panel: shown, 340 wide\n"
                                                           "headline: 2 updates\n");
}
