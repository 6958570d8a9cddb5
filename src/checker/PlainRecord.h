#pragma once

#include "records/AppRecord.h"
#include "records/InstalledApp.h"

#include <utility>

namespace quillmoss {

// The record of a check that found nothing to offer, or could not ask: the app and at most the
// failure mark; every other field stays absent.
inline AppRecord plainRecord(InstalledApp app, bool checkFailed = false)
{
    AppRecord record;
    record.app = std::move(app);
    if (checkFailed)
        record.checkFailed = true;
    return record;
}

} // namespace quillmoss
