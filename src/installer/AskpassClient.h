#pragma once

#include "installer/Secret.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace quillmoss {

// The program's askpass client mode: sudo runs the askpass script, which runs the program as
// `quillmoss --quillmoss-askpass <socket>`; the program prints the password it is given there
// and ends, before anything else of it starts.

// The socket of the client mode: the argument after the first "--quillmoss-askpass" (the
// program's own path included in the scan); none when the option is absent or last.
std::optional<std::string> askpassSocketArgument(std::span<char *const> arguments);

// Connects to the askpass socket and answers the password it sends; null when there is none
// (refused, nothing sent, no server).
std::unique_ptr<Secret> fetchAskpassPassword(const std::string &socketPath);

// Prints the password and one newline and exits 0; exits 1 without output when there is no
// password or it cannot be written whole.
[[noreturn]] void runAskpassClient(const std::string &socketPath);

} // namespace quillmoss
