#pragma once

#include "core/SystemError.h"

#include <QString>

#include <optional>

namespace quillmoss {

// Why an app could not be put back from a kept archive. The first three are the file errors a
// caller tells apart by their codes; the others carry what the failing layer said.
struct RestoreError {
    enum class Case {
        // No archive, no app in it, or an app with another identifier (code 4).
        fileNoSuchFile,
        // The archive could not be unpacked (code 259).
        fileReadCorruptFile,
        // Something is already where the app was to go (code 516).
        fileWriteFileExists,
        // A file operation failed; `system` says which and why.
        fileOperation,
        // The system's App Management protection refused the change.
        blockedByAppManagement,
        // The privileged helper's refusal, in `helperMessage`.
        helperFailed,
    };

    Case value = Case::fileOperation;
    std::optional<SystemError> system;
    QString helperMessage;

    static RestoreError of(Case value) { return RestoreError{value, std::nullopt, {}}; }
    static RestoreError fileOperation(SystemError error) { return RestoreError{Case::fileOperation, error, {}}; }
    static RestoreError helperFailed(QString message)
    {
        return RestoreError{Case::helperFailed, std::nullopt, message};
    }

    // 4, 259 and 516 for the file errors, 0 for the others.
    int code() const
    {
        switch (value) {
        case Case::fileNoSuchFile:
            return 4;
        case Case::fileReadCorruptFile:
            return 259;
        case Case::fileWriteFileExists:
            return 516;
        default:
            return 0;
        }
    }

    // For the log.
    QString message() const
    {
        switch (value) {
        case Case::fileNoSuchFile:
            return QStringLiteral("no such app in the archive");
        case Case::fileReadCorruptFile:
            return QStringLiteral("the archive could not be unpacked");
        case Case::fileWriteFileExists:
            return QStringLiteral("an item is already in the app's place");
        case Case::fileOperation:
            return system ? system->message() : QStringLiteral("a file operation failed");
        case Case::blockedByAppManagement:
            return QStringLiteral("App Management refused the change");
        case Case::helperFailed:
            return QStringLiteral("the helper failed: ") + helperMessage;
        }
        return {};
    }
};

} // namespace quillmoss
