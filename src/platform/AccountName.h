#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

namespace quillmoss {

// The name of the account with user id `uid`; nothing when the system does not know it.
std::optional<QString> accountName(uid_t uid);

} // namespace quillmoss
