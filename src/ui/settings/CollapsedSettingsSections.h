#pragma once

#include <QSet>
#include <QString>

namespace quillmoss {

class UserDefaults;

// Where the Settings window remembers a section as collapsed: this prefix and the section's
// identifier.
inline constexpr const char16_t *collapsedSectionKeyPrefix = u"settingsSectionCollapsed.";

// The identifiers of the sections remembered as collapsed: every key with the prefix (case
// counts) that holds the Boolean true. False, a text or a number of any value counts for
// nothing.
QSet<QString> collapsedSettingsSections(const UserDefaults &defaults);

} // namespace quillmoss
