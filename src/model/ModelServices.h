#pragma once

#include "records/SettingsEnums.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

namespace quillmoss {

// The calls the model makes into subsystems built on top of it and whose answer it waits for.
// src/app fills them in; an absent call does nothing and answers as a missing collaborator
// would (false, nothing). Subsystems that only react to the model connect to its signals.
struct ModelServices {
    struct ScanRequest {
        bool force = false;
        bool freshCatalog = false;
        bool fromInstallTask = false;
    };

    // The update queue: whether a job can still be cancelled, and cancelling it.
    std::function<bool(const QString &id)> canCancel;
    std::function<void(const QString &id)> cancelUpdate;
    // The scan run.
    std::function<QCoro::Task<void>(ScanRequest request)> scan;
    // The UI foundation: applies the appearance to the whole application.
    std::function<void(Appearance appearance)> applyAppearance;
};

} // namespace quillmoss
