/*
 * Decides from the running version and one stored string whether the sheet is due, and writes that
 * string when the edition is acknowledged.
 */
#include "app/WhatsNewView.h"

#include "core/VersionComparator.h"
#include "platform/UserDefaults.h"

#include <optional>

namespace quillmoss::WhatsNewView {

bool shouldShow(const PropertyValue::Dictionary &info, const UserDefaults &defaults)
{
    const auto found = info.constFind(QStringLiteral("CFBundleShortVersionString"));
    const std::optional<QString> running = found == info.constEnd() ? std::nullopt : found->asString();
    // For edition 1.5.2, a running 1.5.1 stops here, while 1.5.2 and 1.6 go on to the stored
    // value.
    if (!running || VersionComparator::compareVersions(*running, edition) == VersionOrder::ascending)
        return false;
    const std::optional<QString> seen = defaults.stringValue(seenKey);
    // Plain equality: any other text, a later edition's included, offers this one again.
    return !seen || *seen != edition;
}

void markSeen(UserDefaults &defaults)
{
    defaults.setString(seenKey, edition);
}

} // namespace quillmoss::WhatsNewView
