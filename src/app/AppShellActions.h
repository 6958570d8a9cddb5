#pragma once

#include "platform/PropertyValue.h"
#include "ui/foundation/AppShell.h"

#include <QPointer>

#include <functional>

namespace quillmoss {

class StatusItem;
class UserDefaults;

// The shell the windows ask, answered through the app delegate when there is one. What's New
// reads the program's own information dictionary (`ownInfo`) against `defaults`.
class AppShellActions final : public quillmoss::AppShell
{
public:
    // `defaults` must outlive it; `openSettings` opens the Settings window.
    AppShellActions(UserDefaults &defaults, PropertyValue::Dictionary ownInfo, std::function<void()> openSettings);

    // The tray's item, which puts its panel away as the main window comes forward; none while
    // there is no tray.
    void setStatusItem(StatusItem *item);

    void openSettings() override;
    void showMainWindow() override;
    void terminate() override;
    bool whatsNewDue() const override;
    void markWhatsNewSeen() override;
    void handOverOpenSettings() override;
    std::optional<int> screenHeight() const override;

private:
    UserDefaults &m_defaults;
    PropertyValue::Dictionary m_ownInfo;
    std::function<void()> m_openSettings;
    QPointer<StatusItem> m_statusItem;
};

} // namespace quillmoss
