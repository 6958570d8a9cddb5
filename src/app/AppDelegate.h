#pragma once

#include "app/QuitEvent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <optional>

class QEvent;

namespace quillmoss {

class Presence;
class ShellApplication;
class UserDefaults;

// The app's launch modes, its presence on the desktop and its rules for quitting and closing.
// By default quitting and closing the main window only hide the app, which lives on in the
// system tray; the user's settings make either quit for real.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    enum class TerminateReply { now, cancel };

    // Everything passed in must outlive it. The new delegate becomes shared().
    AppDelegate(UserDefaults &defaults, Presence &presence, ShellApplication &application, QObject *parent = nullptr);

    // Null once it is gone: callers then do nothing.
    static AppDelegate *shared();

    QWindow *sheetWindow() const { return m_sheetWindow; }
    // The main window; its closing follows the rules from now on.
    void setSheetWindow(QWindow *window);
    // Settings and other windows: their closing restores the app's presence.
    void watchWindow(QWindow *window);
    void setOpenWindowAction(std::function<void(const QString &id)> action);
    void setOpenSettingsAction(std::function<void()> action);
    const std::function<void()> &openSettingsAction() const { return m_openSettingsAction; }
    bool isLoginItemLaunch() const { return m_isLoginItemLaunch; }
    bool isDuplicateInstance() const { return m_isDuplicateInstance; }
    // While this answers true, a quit hides every window and waits for installInFlightEnded.
    void setInstallInFlight(std::function<bool()> inFlight);
    // How long a quit waits for an install in flight before it quits anyway.
    void setInstallWaitLimit(std::chrono::milliseconds limit);

    void applicationWillFinishLaunching(bool loginItem);
    void applicationDidFinishLaunching();
    bool applicationShouldTerminateAfterLastWindowClosed() const;
    TerminateReply applicationShouldTerminate(const std::optional<QuitEvent> &event);
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // False keeps the window: it was ordered out instead.
    bool windowShouldClose(QWindow *window);

    // Brings the main window forward, opening it when it does not exist yet.
    void showSheet();
    // Follows a change of "showInDock" while the main window is on screen.
    void refreshDockPresence();
    // Command-Q (true) or closing the main window (false): quits when the user's setting says
    // so, otherwise hides the app.
    void hideOrQuit(bool commandQ);
    // Asks applicationShouldTerminate, then quits through the application once no install is
    // in flight.
    void terminate(std::optional<QuitEvent> event = std::nullopt);

public Q_SLOTS:
    void installInFlightEnded();

Q_SIGNALS:
    // Asks whoever can open the main window to open it: there is no window and no action yet.
    void openSheetRequested();
    // A quit waits for the install in flight: whoever sees installs end calls installInFlightEnded.
    void waitingForInstall();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool setting(const char *key) const;
    bool isSheetWindow(const QWindow *window) const;
    void activateApplication();
    void waitForInstallThenQuit();
    void finishQuitting();

    UserDefaults &m_defaults;
    Presence &m_presence;
    ShellApplication &m_application;
    QPointer<QWindow> m_sheetWindow;
    std::function<void(const QString &id)> m_openWindowAction;
    std::function<void()> m_openSettingsAction;
    bool m_isLoginItemLaunch = false;
    bool m_isDuplicateInstance = false;
    std::function<bool()> m_installInFlight;
    QTimer m_installWait;
    bool m_waitingForInstall = false;
};

} // namespace quillmoss
