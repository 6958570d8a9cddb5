#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class BackupsPagePresenter;

// The presenter of one Backups page view, owned by `view`, over the backup store in force;
// none without the rollback side.
BackupsPagePresenter *makeBackupsPage(QObject &view, const SheetHost::Stores &stores);

} // namespace quillmoss
