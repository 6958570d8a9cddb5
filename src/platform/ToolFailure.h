#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// Why a system tool's job did not succeed: the tool could not be started, or it ran and
// failed. The installers turn the second kind into a readable reason taken from `output`.
struct ToolFailure {
    enum class Kind { notStarted, failed };

    Kind kind = Kind::failed;
    // The program that was (or was to be) run.
    QString tool;
    // notStarted: the system's reason. failed: what the tool printed, standard output and
    // error together, or the reason its job failed around it; nothing when that was not UTF-8.
    std::optional<QString> output;
    // failed: the exit status, or the signal that ended the tool.
    int exitStatus = 0;
};

} // namespace quillmoss
