#include "records/AppRecord.h"

#include "records/StoreTool.h"

namespace quillmoss {

bool AppRecord::opensAppToUpdate() const
{
    return update && update->manualReason == ManualReason::ownInstaller
        && app.source == UpdateSource::selfUpdating;
}

bool AppRecord::canUpdateInApp() const
{
    return canUpdateInApp(hasStoreTool());
}

bool AppRecord::canUpdateInApp(bool storeToolAvailable) const
{
    if (app.isSetappManaged())
        return false;
    if (!update || update->manualReason)
        return false;
    switch (update->via) {
    case UpdateSource::sparkle:
        return true;
    case UpdateSource::homebrew:
        return !update->isManual();
    case UpdateSource::github:
    case UpdateSource::electronFeed:
    case UpdateSource::tauriFeed:
        return update->downloadURL.has_value();
    case UpdateSource::macAppStore:
        return update->installsInPlaceFromStore() && storeToolAvailable;
    case UpdateSource::selfUpdating:
    case UpdateSource::unknown:
        return false;
    }
    return false;
}

} // namespace quillmoss
