#pragma once

#include "platform/PropertyValue.h"
#include "ui/foundation/AppShell.h"

#include <functional>

namespace quillmoss {

class UserDefaults;

// The shell the windows ask, answered through the app delegate when there is one. What's New
// reads the program's own information dictionary (`ownInfo`) against `defaults`.
class AppShellActions final : public AppShell
{
public:
    // `defaults` must outlive it; `openSettings` opens the Settings window.
    AppShellActions(UserDefaults &defaults, PropertyValue::Dictionary ownInfo, std::function<void()> openSettings);

    const PropertyValue::Dictionary &ownInfo() const { return m_ownInfo; }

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
};

} // namespace quillmoss
