#pragma once

#include <QString>

namespace quillmoss {

// The folder for the program's temporary work: TMPDIR's folder when it names one that
// exists (else "/tmp"). Qt answers empty for a TMPDIR that names nothing, and an empty folder
// would put temporary items in the working folder or at the root. A TMPDIR that names a file
// is kept, so making something there fails with a clear error.
QString temporaryFolder();

// Points TMPDIR at "/tmp" when it names nothing, so the temporary items Qt places on its own
// and the processes the program starts agree with temporaryFolder(). For a program's start,
// before any other thread runs.
void settleTemporaryFolder();

} // namespace quillmoss
