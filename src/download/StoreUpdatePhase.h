#pragma once

#include <QtGlobal>

#include <optional>

namespace quillmoss {

// Where a store update stands, as the helper reports it; travels as its raw value (the
// enumerator's value).
enum class StoreUpdatePhase : qint64 {
    preparing = 0,
    downloading = 1,
    installing = 2,
};

// None for a value that names no phase.
std::optional<StoreUpdatePhase> storeUpdatePhaseFromRawValue(qint64 raw);

} // namespace quillmoss
