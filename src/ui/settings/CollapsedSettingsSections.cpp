/*
 * Finds the collapsed sections by scanning all stored keys.
 */
#include "ui/settings/CollapsedSettingsSections.h"

#include "platform/UserDefaults.h"

namespace quillmoss {

QSet<QString> collapsedSettingsSections(const UserDefaults &defaults)
{
    const QString prefix = QString::fromUtf16(collapsedSectionKeyPrefix);
    QSet<QString> collapsed;
    for (const QString &key : defaults.keys()) {
        // The identifier is what follows the prefix: "settingsSectionCollapsed.backups" gives
        // "backups".
        if (key.startsWith(prefix, Qt::CaseSensitive) && defaults.boolValue(key) == true)
            collapsed.insert(key.mid(prefix.size()));
    }
    return collapsed;
}

} // namespace quillmoss
