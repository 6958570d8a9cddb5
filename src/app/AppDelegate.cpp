#include "app/AppDelegate.h"

#include "app/AppLog.h"
#include "app/Presence.h"
#include "app/ShellApplication.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>

namespace quillmoss {

namespace {

QPointer<AppDelegate> sharedDelegate;

constexpr std::chrono::seconds installWaitLimit{120};

// A minimised window counts as off the screen, as it does for the user.
bool isOnScreen(const QWindow *window)
{
    return window && window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
}

} // namespace

AppDelegate::AppDelegate(UserDefaults &defaults, Presence &presence, ShellApplication &application, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_presence(presence)
    , m_application(application)
{
    m_installWait.setSingleShot(true);
    m_installWait.setInterval(installWaitLimit);
    connect(&m_installWait, &QTimer::timeout, this, [this] {
        qCWarning(lcApp) << "quitting while an install is still in flight";
        finishQuitting();
    });
    sharedDelegate = this;
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate;
}

void AppDelegate::setSheetWindow(QWindow *window)
{
    m_sheetWindow = window;
    watchWindow(window);
}

void AppDelegate::watchWindow(QWindow *window)
{
    // Installing twice would still run the filter once.
    if (window)
        window->installEventFilter(this);
}

void AppDelegate::setOpenWindowAction(std::function<void(const QString &id)> action)
{
    m_openWindowAction = std::move(action);
}

void AppDelegate::setOpenSettingsAction(std::function<void()> action)
{
    m_openSettingsAction = std::move(action);
}

void AppDelegate::setInstallInFlight(std::function<bool()> inFlight)
{
    m_installInFlight = std::move(inFlight);
}

void AppDelegate::setInstallWaitLimit(std::chrono::milliseconds limit)
{
    m_installWait.setInterval(limit);
}

void AppDelegate::applicationWillFinishLaunching(bool loginItem)
{
    // A second copy never gets this far: the single-instance check hands over to the first one
    // before any delegate exists, so the duplicate mode is never entered here.
    if (m_isDuplicateInstance)
        return;
    m_isLoginItemLaunch = loginItem;
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_isDuplicateInstance)
        return;
    if (m_isLoginItemLaunch) {
        if (m_sheetWindow)
            m_application.orderOut(m_sheetWindow);
        m_presence.setPolicy(Presence::Policy::accessory);
        return;
    }
    // After the launch has returned, so that the window opens into a running loop.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<AppDelegate>(this)] {
            if (self)
                self->showSheet();
        },
        Qt::QueuedConnection);
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    return setting("quitOnClose");
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate(const std::optional<QuitEvent> &event)
{
    if (!setting("quitOnCommandQ") && isDockQuitEvent(event)) {
        hideOrQuit(true);
        return TerminateReply::cancel;
    }
    return TerminateReply::now;
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    Q_UNUSED(hasVisibleWindows)
    showSheet();
    return true;
}

bool AppDelegate::windowShouldClose(QWindow *window)
{
    if (!isSheetWindow(window)) {
        m_presence.setPolicy(dockActivationPolicy(m_defaults));
        activateApplication();
        return true;
    }
    if (setting("quitOnClose")) {
        terminate();
        return true;
    }
    // Hidden, not closed: the window keeps its content for the next time it is shown.
    m_application.orderOut(window);
    m_presence.setPolicy(Presence::Policy::accessory);
    return false;
}

void AppDelegate::showSheet()
{
    m_isLoginItemLaunch = false;
    m_presence.setPolicy(dockActivationPolicy(m_defaults));
    if (m_sheetWindow) {
        if (m_sheetWindow->windowStates() & Qt::WindowMinimized)
            m_sheetWindow->setWindowStates(m_sheetWindow->windowStates() & ~Qt::WindowMinimized);
        m_presence.activate(m_sheetWindow);
    } else if (m_openWindowAction) {
        m_openWindowAction(QStringLiteral("sheet"));
    } else {
        Q_EMIT openSheetRequested();
    }
}

void AppDelegate::refreshDockPresence()
{
    if (!isOnScreen(m_sheetWindow))
        return;
    m_presence.setPolicy(dockActivationPolicy(m_defaults));
    m_presence.activate(m_sheetWindow);
}

void AppDelegate::hideOrQuit(bool commandQ)
{
    if (setting(commandQ ? "quitOnCommandQ" : "quitOnClose")) {
        terminate();
        return;
    }
    // Nothing closes: the app lives on in the tray and its work goes on.
    if (m_sheetWindow)
        m_application.orderOut(m_sheetWindow);
    else if (QWindow *key = m_application.keyWindow())
        m_application.orderOut(key);
    m_presence.setPolicy(Presence::Policy::accessory);
}

void AppDelegate::terminate(std::optional<QuitEvent> event)
{
    if (m_waitingForInstall)
        return;
    if (applicationShouldTerminate(event) == TerminateReply::cancel)
        return;
    if (m_installInFlight && m_installInFlight()) {
        waitForInstallThenQuit();
        return;
    }
    finishQuitting();
}

void AppDelegate::installInFlightEnded()
{
    if (m_waitingForInstall)
        finishQuitting();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close)
        return false;
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window || windowShouldClose(window))
        return false;
    event->ignore();
    return true;
}

bool AppDelegate::setting(const char *key) const
{
    return m_defaults.boolValue(QLatin1String(key)).value_or(false);
}

bool AppDelegate::isSheetWindow(const QWindow *window) const
{
    return m_sheetWindow && m_sheetWindow == window;
}

void AppDelegate::activateApplication()
{
    // Activating the app brings forward the window the user knows, when it is on screen.
    m_presence.activate(isOnScreen(m_sheetWindow) ? m_sheetWindow.data() : nullptr);
}

void AppDelegate::waitForInstallThenQuit()
{
    // Cutting an install short would leave an app half replaced; the user sees the app gone
    // while it finishes.
    m_waitingForInstall = true;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        window->hide();
    m_installWait.start();
    Q_EMIT waitingForInstall();
}

void AppDelegate::finishQuitting()
{
    m_installWait.stop();
    m_waitingForInstall = false;
    m_application.quit();
}

} // namespace quillmoss
