#pragma once

#include <chrono>
#include <optional>

namespace quillmoss {

class UserDefaults;

// The settings that decide how long the store keeps what it kept. Read from the program's own
// defaults, so on the main thread; the file work that applies them gets the plain values.

// "rollbackDays": how long a kept version may still be rolled back to, at least one day; a
// week when the setting is missing or no integer.
std::chrono::seconds rollbackWindow(const UserDefaults &defaults);

// "rollbackKeep": how many versions of an app are kept, 1 to 3; 1 when missing or no integer.
int rollbackKeepCount(const UserDefaults &defaults);

// How long data snapshots are kept; nothing when they never expire.
std::optional<std::chrono::seconds> dataRetentionInterval(const UserDefaults &defaults);

} // namespace quillmoss
