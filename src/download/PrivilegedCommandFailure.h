#pragma once

#include "core/CancellationError.h"

#include <QString>

#include <variant>

namespace quillmoss::PrivilegedCommand {

// Why a command for the privileged helper did not succeed, on the app's side.
struct Failure {
    enum class Case {
        failed,
        // The administrator did not approve installing the helper.
        cancelled,
    };

    static Failure failed(QString message);
    static Failure cancelled();

    // The user's text in the app language, made anew at each call.
    QString errorDescription() const;

    Case kind = Case::failed;
    // failed: the finished text, possibly empty.
    QString message;

    friend bool operator==(const Failure &, const Failure &) = default;
};

// What a helper command fails with: its failure, or the cancellation of a store update that the
// helper reports, which callers treat as any cancelled task.
using Error = std::variant<Failure, CancellationError>;

} // namespace quillmoss::PrivilegedCommand
