#pragma once

#include "app/AppWiring.h"
#include "app/DesktopScreens.h"
#include "app/MainWindowChrome.h"
#include "app/OnboardingState.h"
#include "app/SceneHost.h"
#include "core/TaskHandle.h"
#include "ui/window/ShortcutCenter.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QSslCertificate>

#include <memory>
#include <optional>

class QQmlComponent;
class QQuickWindow;

namespace quillmoss {

class AppDelegate;
class MenuCommands;
class PasswordPrompt;
class Presence;
class SelfUpdateWindow;
class SelfUpdates;
class SelfUpdatesOnDemand;
class SilentChecksStart;
class WindowContexts;
class StatusItem;
class ShellApplication;

// The main window's height when it first opens on a screen whose visible area is
// `visibleHeight` high (none: no screen): room for the menu bar, the Dock and a margin, kept
// between 640 and 860.
int defaultSheetHeight(std::optional<int> visibleHeight);

// What a chosen notification does: the main window comes forward (when there is a delegate to
// bring it) and shows the Updates page, even when that was already the pending action.
void showUpdatesFromNotification(AppDelegate *delegate, ShortcutCenter &shortcuts);

// The program's spine: the objects that live as long as it does, made in their start-up
// order, and its two windows, the main window ("sheet") and Settings. Main thread.
class QuillmossApp final : public QObject
{
    Q_OBJECT
public:
    struct Launch {
        AppWiring::Setup setup;
        // Started by the session as a login item.
        bool loginItem = false;
        // The icon in the system tray; it needs a QApplication.
        bool statusItem = false;
    };

    // `presence` and `application` must outlive it.
    QuillmossApp(Launch launch, Platform platform, Presence &presence, ShellApplication &application,
                 QObject *parent = nullptr);
    ~QuillmossApp() override;

    AppDelegate &delegate() { return *m_delegate; }
    AppWiring &wiring() { return *m_wiring; }
    ShortcutCenter &shortcuts() { return m_shortcuts; }
    OnboardingState &onboarding() { return m_onboarding; }
    SceneHost &sheet() { return *m_sheet; }
    // What the three windows are built over.
    WindowContexts &contexts() { return *m_contexts; }
    SceneHost &settings() { return *m_settings; }
    MainWindowChrome &sheetChrome() { return m_sheetChrome; }
    MenuCommands &menuCommands() { return *m_menuCommands; }
    // None unless the launch asked for it.
    StatusItem *statusItem() { return m_statusItem.get(); }
    // The program's own updater, made on first use.
    SelfUpdates &selfUpdates();
    // The updated bundle to start once the program has quit; none unless one was installed.
    std::optional<QString> pendingRelaunch() const;

    // The first-run flow's finish.
    void finishOnboarding() { m_onboarding.finish(); }

private:
    void readSheetTypesAhead();
    void buildScenes();
    void addStatusItem();
    void sheetAppeared();
    void launched(bool loginItem);
    void watchInstallEnd();
    void startLaunchScan();
    void hostSelfUpdateWindow(SelfUpdateWindow &window);

    UserDefaults &m_defaults;
    Presence &m_presence;
    std::unique_ptr<AppDelegate> m_delegate;
    OnboardingState m_onboarding;
    std::unique_ptr<AppWiring> m_wiring;
    ShortcutCenter m_shortcuts;
    // What the windows are built over lives longer than the engine and every window.
    std::unique_ptr<SelfUpdatesOnDemand> m_selfUpdates;
    std::unique_ptr<SilentChecksStart> m_silentChecks;
    std::unique_ptr<MenuCommands> m_menuCommands;
    std::unique_ptr<WindowContexts> m_contexts;
    QQmlEngine m_engine;
    // The main window's types, read ahead on the engine's loader thread while the rest is built.
    std::unique_ptr<QQmlComponent> m_sheetTypes;
    std::unique_ptr<PasswordPrompt> m_passwordPrompt;
    std::unique_ptr<SceneHost> m_sheet;
    std::unique_ptr<SceneHost> m_settings;
    DesktopScreens m_screens;
    MainWindowChrome m_sheetChrome{m_defaults, m_screens};
    TaskHandle m_launchScan;
    QList<QSslCertificate> m_extraAuthorities;
    std::unique_ptr<SceneHost> m_selfUpdateHost;
    std::unique_ptr<StatusItem> m_statusItem;
};

} // namespace quillmoss
