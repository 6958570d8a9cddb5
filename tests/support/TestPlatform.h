#pragma once

#include "platform/Platform.h"

namespace quillmoss::test {

// A platform for tests: paths, folders and facts from the per-test environment, in-memory
// defaults (the global domain and every other domain empty and read-only until the test
// replaces them), `clock`, which must outlive the platform, and a double for every system
// service (see the Fake* classes beside this one), which the test may replace.
Platform makeTestPlatform(Clock &clock);

} // namespace quillmoss::test
