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
    // An undo puts the newer version back: what it shows must not speak of rolling back.
    bool undoing = false;
};

} // namespace quillmoss
