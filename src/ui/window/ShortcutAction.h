#pragma once

#include "core/RawEnum.h"

#include <QMetaType>
#include <QString>

namespace quillmoss {

struct ShortcutBinding;

// The keyboard actions of the main window. The declaration order is the order of every walk
// over them: the defaults, the conflict search and the rows of the shortcut settings.
enum class ShortcutAction {
    toggleAppearance,
    checkUpdates,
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
    openSelectedDetails,
    toggleSelectedIgnored,
    selectAllUpdates,
    clearSelection,
};

template <>
struct EnumCases<ShortcutAction> {
    static constexpr std::array<std::pair<ShortcutAction, const char16_t *>, 16> table{{
        {ShortcutAction::toggleAppearance, u"toggleAppearance"},
        {ShortcutAction::checkUpdates, u"checkUpdates"},
        {ShortcutAction::refreshInventory, u"refreshInventory"},
        {ShortcutAction::updateSelected, u"updateSelected"},
        {ShortcutAction::showApps, u"showApps"},
        {ShortcutAction::showUpdates, u"showUpdates"},
        {ShortcutAction::showIgnored, u"showIgnored"},
        {ShortcutAction::showTools, u"showTools"},
        {ShortcutAction::showHistory, u"showHistory"},
        {ShortcutAction::showBackups, u"showBackups"},
        {ShortcutAction::openSettings, u"openSettings"},
        {ShortcutAction::focusSearch, u"focusSearch"},
        {ShortcutAction::openSelectedDetails, u"openSelectedDetails"},
        {ShortcutAction::toggleSelectedIgnored, u"toggleSelectedIgnored"},
        {ShortcutAction::selectAllUpdates, u"selectAllUpdates"},
        {ShortcutAction::clearSelection, u"clearSelection"},
    }};
};

// The action's title in the app language.
QString shortcutTitle(ShortcutAction action);
// The English title: the key of its translation.
const char *shortcutTitleKey(ShortcutAction action);
ShortcutBinding defaultBinding(ShortcutAction action);

} // namespace quillmoss
