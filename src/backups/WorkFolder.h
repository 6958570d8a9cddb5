#pragma once

#include "core/Result.h"
#include "core/SystemError.h"

#include <QString>

namespace quillmoss {

// A new private folder to unpack a kept app into, named `prefix` and a UUID, on the volume of
// `destination` so what is unpacked can be renamed there in one step: in the system temporary
// folder when it shares that volume (it is often a memory file system of its own), else hidden
// in `destination` itself. When `destination` takes no folder (another user's, a missing one)
// the temporary folder serves: whoever writes there (the privileged helper) copies anyway.
Result<QString, SystemError> makeWorkFolder(const QString &prefix, const QString &destination);

} // namespace quillmoss
