#pragma once

#include "platform/PropertyValue.h"

#include <QString>

namespace quillmoss {

class UserDefaults;

// What the main window's host needs of the What's New sheet before the sheet itself exists:
// which edition it tells of, whether it is due, and acknowledging it.
namespace WhatsNewView {

inline const QString edition = QStringLiteral("1.5.2");
// Where the acknowledged edition is kept in the program's defaults.
inline const QString seenKey = QStringLiteral("whatsNewSeenVersion");

// Due when the running version (`info`'s "CFBundleShortVersionString") has reached the edition
// and the user has not acknowledged exactly this edition. No version, or one that is not a
// string: not due.
bool shouldShow(const PropertyValue::Dictionary &info, const UserDefaults &defaults);
// Stores the edition as acknowledged.
void markSeen(UserDefaults &defaults);

} // namespace WhatsNewView

} // namespace quillmoss
