#pragma once

#include <QString>

namespace quillmoss::test {

// Every test runs with its own home, XDG folders and macOS system root under a fresh
// temporary folder, so no test reads or writes the real home or system folders.
// These answer the folders of the test that is running now.
QString testRoot();
QString testHome();
QString systemRoot();

// Called by the test runner around each test.
void enterTestFolders();
void leaveTestFolders();

} // namespace quillmoss::test
