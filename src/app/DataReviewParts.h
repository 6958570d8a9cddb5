#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class DataBackupReviewPresenter;

// The presenter of one data-backup review view, owned by `view`, over the backup store in force;
// none without the rollback side.
DataBackupReviewPresenter *makeDataReview(QObject &view, const SheetHost::Stores &stores, bool choosing);

} // namespace quillmoss
