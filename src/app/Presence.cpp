/*
 * Makes the desktop's Presence and turns the "showInDock" setting into a policy.
 */
#include "app/Presence.h"

#include "app/DesktopPresence.h"
#include "platform/UserDefaults.h"

#include <QString>

namespace quillmoss {

std::unique_ptr<Presence> Presence::forDesktop()
{
    return std::make_unique<DesktopPresence>();
}

Presence::Policy dockActivationPolicy(const UserDefaults &defaults)
{
    // Only a stored false gives accessory; true and no value both give regular.
    return defaults.boolValue(QStringLiteral("showInDock")).value_or(true) ? Presence::Policy::regular
                                                                           : Presence::Policy::accessory;
}

} // namespace quillmoss
