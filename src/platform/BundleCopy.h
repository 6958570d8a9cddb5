#pragma once

#include "core/Result.h"
#include "core/SystemError.h"
#include "platform/HeldItem.h"

#include <QString>

namespace quillmoss {

// A whole copy of an app bundle onto another volume: folders, files and links with their
// permission bits and modification times; links are copied as links and never followed.
// Blocking.
class BundleCopy
{
public:
    // Copies `from` to `to`, where nothing may be yet. A copy that fails leaves what it made
    // for the caller to remove; the error names the item and the system's reason.
    static Result<void, SystemError> copy(const QString &from, const QString &to);
    // As copy, between two folders held open.
    static Result<void, SystemError> copyAt(const HeldItem &from, const HeldItem &to);
};

} // namespace quillmoss
