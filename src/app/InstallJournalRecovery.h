#pragma once

namespace quillmoss {

class HistoryStore;

// Settles the installs the history's journal still lists, at start and before any install
// runs: a record whose entry the history holds has done its work; one whose app is now on disk,
// the same app and newer than before, landed without its entry, which is recorded as an update
// to the version on disk; any other never swapped and goes. One log line for each recovered or
// dropped install. Main thread.
void recoverJournaledInstalls(HistoryStore &history);

} // namespace quillmoss
