#pragma once

#include "records/SettingsEnums.h"
#include "ui/settings/SettingsTab.h"

#include <QList>
#include <QString>

namespace quillmoss {

// One block of the Settings window as the window lists it.
struct SettingsSection {
    // Its English title, except for "Ignored apps", whose shown title carries a count: the key of
    // its collapse state, of its search words and of "settings.focusSection".
    QString id;
    SettingsTab tab = SettingsTab::general;
    // The English subtitle; empty when the block has none.
    QString subtitle;
    // Outside a search: no rule under it, as the last block of its tab.
    bool isLast = false;

    bool operator==(const SettingsSection &) const = default;
};

// What decides which blocks exist at all.
struct SettingsConditions {
    AutonomyLevel autonomy = AutonomyLevel::everything;
    qsizetype ignoredCount = 0;
    // The program has its own updater and a feed to check.
    bool selfUpdate = false;
};

// The blocks of the Settings window, every tab's in one order that never changes.
class SettingsCatalog
{
public:
    // All twenty-four, whatever the conditions, with "Backups" not last.
    static const QList<SettingsSection> &all();
    // The blocks that exist under `conditions`, in order: the two that only matter to automatic
    // updates need a level other than nothing, the program's own updates need its feed, and
    // "Backups" ends the Updates tab when those are absent.
    static QList<SettingsSection> listed(const SettingsConditions &conditions);
    // The title shown, in the app language.
    static QString title(const QString &id, qsizetype ignoredCount);
    // The subtitle in the app language; empty when there is none.
    static QString subtitle(const SettingsSection &section);

    static constexpr auto ignoredApps = "Ignored apps";
    static constexpr auto sendFeedback = "Send feedback";
    static constexpr auto selfUpdate = "Quillmoss itself";
};

} // namespace quillmoss
