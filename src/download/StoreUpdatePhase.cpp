#include "download/StoreUpdatePhase.h"

namespace quillmoss {

std::optional<StoreUpdatePhase> storeUpdatePhaseFromRawValue(qint64 raw)
{
    switch (raw) {
    case 0:
        return StoreUpdatePhase::preparing;
    case 1:
        return StoreUpdatePhase::downloading;
    case 2:
        return StoreUpdatePhase::installing;
    default:
        return std::nullopt;
    }
}

} // namespace quillmoss
