#pragma once

#include "app/SheetHost.h"
#include "ui/backups/BackupsPagePresenter.h"

namespace quillmoss {

class RollbackCenter;

// What the Backups page asks of the rollback side: its guard, its restore and reinstall, and
// whether an app runs.
BackupsPagePresenter::Services::Actions backupsPageActions(RollbackCenter &rollback);

// The presenter of one Backups page view, owned by `view`, over the backup store in force;
// none without the rollback side.
BackupsPagePresenter *makeBackupsPage(QObject &view, const SheetHost::Stores &stores);

} // namespace quillmoss
