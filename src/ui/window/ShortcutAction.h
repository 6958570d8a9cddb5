#pragma once

#include <QMetaType>

namespace quillmoss {

// The keyboard actions of the main window, in the order the shortcut settings list them.
enum class ShortcutAction {
    toggleAppearance,
    checkForUpdates,
    refreshInventory,
    updateSelected,
    showApps,
    showUpdates,
    showIgnored,
    showTools,
    showHistory,
    showBackups,
    openSettings,
    focusSearch,
    openDetails,
    toggleIgnore,
    selectAllUpdates,
    clearSelection,
};

} // namespace quillmoss
