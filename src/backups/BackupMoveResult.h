#pragma once

#include <QtGlobal>

namespace quillmoss {

// How a move of the backup store ended.
struct BackupMoveResult {
    enum class Case {
        moved,
        // The source is whole and nothing the run copied is left at the target.
        failed,
        // Nothing was touched: the store's files need `needed` bytes, the target's volume has
        // `free`.
        notEnoughSpace,
    };

    Case value = Case::failed;
    qint64 needed = 0;
    qint64 free = 0;

    friend bool operator==(const BackupMoveResult &, const BackupMoveResult &) = default;
};

} // namespace quillmoss
