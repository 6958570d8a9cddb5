/*
 * Tells a quit chosen in the Dock from others by reason and sender.
 */
#include "app/QuitEvent.h"

namespace quillmoss {

bool isDockQuitEvent(const std::optional<QuitEvent> &event)
{
    if (!event || event->hasReason || !event->senderPid)
        return false;
    return event->senderBundleIdentifier == QLatin1String("com.apple.dock");
}

} // namespace quillmoss
