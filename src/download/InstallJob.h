#pragma once

#include "core/CancelToken.h"
#include "records/RecordEnums.h"

#include <QtGlobal>

#include <functional>

namespace quillmoss {

// What one install reports to and is stopped by, handed whole from the caller to every route
// so none of the three can be left behind on the way.
struct InstallJob {
    // Told of the bytes the install received; may be empty and may be called from any thread.
    using Progress = std::function<void(qint64 received, qint64 total)>;
    // Told of the stage the install reached; may be empty and may be called from any thread.
    using Stage = std::function<void(UpdateStage)>;

    Progress progress = {};
    Stage stage = {};
    CancelToken cancel = {};
};

} // namespace quillmoss
