#pragma once

#include "core/Timestamp.h"

#include <QtGlobal>

namespace quillmoss {

// The totals of one scan.
struct ScanSummary {
    qint64 totalScanned = 0;
    qint64 behind = 0;
    qint64 ignored = 0;
    qint64 securityFixes = 0;
    qint64 totalDownloadBytes = 0;
    Timestamp finishedAt;
};

} // namespace quillmoss
