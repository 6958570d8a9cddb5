#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace quillmoss {

// Why the import could not install one app, in words already resolved for the user.
struct MoveFailure {
    std::optional<QString> errorDescription;

    explicit MoveFailure(QString text)
        : errorDescription(std::move(text))
    {}

    friend bool operator==(const MoveFailure &, const MoveFailure &) = default;
};

} // namespace quillmoss
