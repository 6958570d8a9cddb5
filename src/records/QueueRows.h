#pragma once

#include "records/RecordEnums.h"

#include <QString>

namespace quillmoss {

// One entry of the update queue as the pages show it; held in memory only.
struct UpdateJob {
    QString id; // the app's bundle identifier
    QString appName;
    qint64 totalBytes = 0;
    qint64 receivedBytes = 0;
    LoaderCellState state = LoaderCellState::queued;
};

// The rollback, or undo of a rollback, in progress.
struct RollbackJob {
    QString id;
    QString appName;
};

} // namespace quillmoss
