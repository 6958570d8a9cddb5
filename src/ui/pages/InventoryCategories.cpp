/*
 * Maps each status of an app to its settings key, its texts and whether its section can fold.
 * isShown() builds on filterKey(), where an empty key means the status has no switch. The texts
 * are looked up on each call, so nothing is kept here between calls.
 */
#include "ui/pages/InventoryCategories.h"

#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"

namespace quillmoss::InventoryCategories {

QString filterKey(Status status)
{
    switch (status) {
    case Status::behind:
        return QStringLiteral("showInventoryBehind");
    case Status::notTracked:
        return QStringLiteral("showInventoryManual");
    case Status::upToDate:
        return QStringLiteral("showInventoryUpToDate");
    case Status::updatesItself:
        return QStringLiteral("showInventorySelfUpdating");
    case Status::ignored:
        // Leaves the switch for the empty key below, which isShown() takes as never shown.
        break;
    }
    return {};
}

bool isShown(const UserDefaults &defaults, Status status)
{
    const QString key = filterKey(status);
    // The empty key is ruled out before the settings are read. A switch that was never stored
    // counts as on, so only a stored false hides a category.
    return !key.isEmpty() && defaults.boolValue(key).value_or(true);
}

QString title(Status status)
{
    switch (status) {
    case Status::behind:
        return localizedInAppLanguage("Updates available");
    case Status::notTracked:
        return localizedInAppLanguage("Can’t update yet");
    case Status::upToDate:
        return localizedInAppLanguage("Up to date");
    case Status::updatesItself:
        return localizedInAppLanguage("Updates itself");
    case Status::ignored:
        return localizedInAppLanguage("Ignored");
    }
    return {};
}

QString note(Status status)
{
    switch (status) {
    case Status::notTracked:
        return localizedInAppLanguage("Quillmoss doesn’t know where these get updates.");
    case Status::updatesItself:
        return localizedInAppLanguage("These keep themselves current. Quillmoss leaves them alone.");
    default:
        return {};
    }
}

bool isCollapsible(Status status)
{
    return status == Status::notTracked || status == Status::upToDate || status == Status::updatesItself;
}

} // namespace quillmoss::InventoryCategories
