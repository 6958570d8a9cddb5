#pragma once

#include <QString>

namespace quillmoss::test {

// Marks in `marker` that a crash test's child reached its point, then waits there to be killed.
[[noreturn]] void stopHere(const QString &marker);

} // namespace quillmoss::test
