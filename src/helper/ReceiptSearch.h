#pragma once

#include "platform/SystemPaths.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// Finds the receipt the App Store downloaded for an app during an update, in the per-user
// temporary folders ("/private/var/folders/*/*/T/TemporaryItems/NSIRD_mas_*/<id>-receipt").
// Those folders belong to the user, who may swap a file after it was listed: each candidate is
// opened without following a link and judged by the descriptor it opened, and the bytes
// answered are read from that same descriptor.
class ReceiptSearch
{
public:
    // Files changed earlier than this before the update began are left alone.
    static constexpr std::chrono::seconds ageWindow{60};
    // One byte more than a receipt may have, so that a larger file is still refused.
    static constexpr qsizetype readLimit = 1'000'000;

    // The newest regular file of `storeID` that `user` owns and changed no earlier than
    // `ageWindow` before `start`; of two equally new ones the first found. Nothing when there
    // is none or it cannot be read. Never fails otherwise: unreadable folders count as empty.
    // Blocking.
    static std::optional<QByteArray> findDownloadedReceipt(const SystemPaths &paths, qint64 storeID, uid_t user,
                                                           std::chrono::system_clock::time_point start);
};

} // namespace quillmoss
