#pragma once

#include <QString>

#include <optional>

namespace quillmoss::OwnExecutable {

// This program's executable, links resolved; nothing when the system cannot say.
std::optional<QString> path();

} // namespace quillmoss::OwnExecutable
