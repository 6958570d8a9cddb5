#pragma once

#include "core/FileError.h"
#include "core/Result.h"

#include <QLocale>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace quillmoss {

// Applies a delta update (a binary patch from the installed bundle to the new one) with the
// delta tool the program ships in its own bundle. The patch format and its checks are the
// tool's; this class only finds the tool, runs it and reports how it ended.
class BinaryDeltaPatcher
{
public:
    // The tool's file name in the bundle's resources.
    static constexpr const char16_t *toolName = u"BinaryDelta";

    struct PatchError {
        enum class Case {
            // The tool ran and exited with a non-zero status; `detail` is what it printed.
            patchFailed,
            binaryDeltaNotFound,
        };

        Case kind = Case::binaryDeltaNotFound;
        QString detail;

        // The user's text in the app language `locale`.
        QString errorDescription(const QLocale &locale) const;

        friend bool operator==(const PatchError &, const PatchError &) = default;
    };

    // A tool that could not be started is the system's reason as a FileError.
    using Error = std::variant<PatchError, FileError>;

    // Looks for the tool in the bundle around `ownExecutable` (".../Contents/MacOS/<program>",
    // links resolved); no executable, no tool.
    explicit BinaryDeltaPatcher(std::optional<QString> ownExecutable);

    // "Contents/Resources/<tool>" of the program's bundle when an executable file is there.
    // Never relative to the working folder: whoever controls that must not pick the tool.
    std::optional<QUrl> toolURL() const;

    // Removes whatever is at `output`, then runs "<tool> apply <installed> <output> <patch>"
    // until it exits (no time-out). The installed bundle is only read.
    QCoro::Task<Result<void, Error>> apply(QUrl patch, QUrl installed, QUrl output) const;

private:
    std::optional<QString> m_ownExecutable;
};

} // namespace quillmoss
