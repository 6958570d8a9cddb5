#pragma once

#include "app/AppShellActions.h"
#include "app/ApplicationBeep.h"
#include "app/MainWindowContext.h"
#include "app/PanelContext.h"
#include "app/RollbackBackupFacts.h"
#include "app/SettingsContext.h"
#include "platform/LauncherBadge.h"
#include "platform/PropertyValue.h"
#include "scan/DockTile.h"
#include "ui/menubar/UpdateQueueActions.h"
#include "ui/tools/SystemClipboard.h"

#include <functional>
#include <memory>

namespace quillmoss {

class AppWiring;

// The contexts of the program's three windows (main window, Settings, tray panel) over its
// wiring, made once, and what they hand out that nothing else owns: the shell, the backup facts,
// the queue's actions for the panel and Settings, the Dock tile, the clipboard and the beep.
class WindowContexts
{
public:
    // What the wiring does not hold; the references and pointers must outlive the contexts.
    struct Shell {
        ShortcutCenter &shortcuts;
        NotificationHub &notices;
        // The program's own information dictionary, which tells whether What's New is due.
        PropertyValue::Dictionary ownInfo;
        std::function<void()> openSettings;
        std::unique_ptr<LauncherBadge> badge;
        OnboardingState *onboarding = nullptr;
        MenuCommands *commands = nullptr;
        SelfUpdatesOnDemand *updates = nullptr;
    };

    // `wiring` must outlive it.
    WindowContexts(AppWiring &wiring, Shell shell);
    ~WindowContexts();

    MainWindowContext &main() { return m_main; }
    SettingsContext &settings() { return m_settings; }
    PanelContext &panel() { return m_panel; }
    // The tray's item, through which the windows' shell brings the main window forward.
    void setStatusItem(StatusItem *item) { m_shell.setStatusItem(item); }

private:
    std::unique_ptr<LauncherBadge> m_badge;
    DockTile m_dockTile;
    SystemClipboard m_clipboard;
    ApplicationBeep m_beep;
    AppShellActions m_shell;
    RollbackBackupFacts m_backups;
    UpdateQueueActions m_queueActions;
    std::shared_ptr<AppLocator> m_apps;
    std::shared_ptr<UrlHandlers> m_urlHandlers;
    FileChooser *m_chooser;
    MainWindowContext m_main;
    SettingsContext m_settings;
    PanelContext m_panel;
};

} // namespace quillmoss
