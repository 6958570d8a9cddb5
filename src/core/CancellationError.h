#pragma once

namespace quillmoss {

// The error of work that ended because it was cancelled: the same whether its own task was
// cancelled or the work was called off where it ran. Callers treat it as a cancellation, not
// as a failure with a text of its own.
struct CancellationError {
    friend bool operator==(const CancellationError &, const CancellationError &) = default;
};

} // namespace quillmoss
