#pragma once

#include "core/FileError.h"
#include "download/SparkleInstallFailure.h"

#include <variant>

namespace quillmoss::SparkleInstall {

// Why a step of the direct install stopped: one of its own failures, whose text the user
// reads, or a file-system error (a folder that could not be made, an item that could not be
// copied, a tool that could not be started) with the system's reason.
using StepError = std::variant<Failure, FileError>;

} // namespace quillmoss::SparkleInstall
