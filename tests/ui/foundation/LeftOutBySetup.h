#pragma once

namespace quillmoss::test {

// Ends a test that needs what setup fetches into `folder` of the source tree ("fonts",
// "symbols") when the build does not carry it: a skip with setup's reason when setup left a
// note saying why it could not fetch it (no network, say), else a failure, since then setup
// never ran or the build missed what it fetched.
void leftOutBySetup(const char *folder);

} // namespace quillmoss::test
