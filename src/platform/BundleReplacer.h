#pragma once

#include "core/Result.h"
#include "core/SystemError.h"

#include <QString>

#include <memory>

namespace quillmoss {

// Puts another bundle in place of an installed one so that the installed app keeps its path
// and name, and the path holds one whole bundle, the old or the new, at every moment.
// Blocking file-system work: call it off the main thread.
class BundleReplacer
{
public:
    virtual ~BundleReplacer() = default;

    // Replaces the item at `installed` with `replacement`, which is used up (moved, or copied
    // when it lies on another volume). The old bundle is removed afterwards. On failure nothing
    // at `installed` has changed and the replacement is where it was; the error carries the
    // system's error number beneath it (a refused write is EACCES or EPERM).
    virtual Result<void, SystemError> replace(const QString &installed, const QString &replacement) const = 0;

    // The replacement is staged in a hidden folder of its own beside the installed app, swapped
    // in with renameat2(RENAME_EXCHANGE), and the folder, now holding the old bundle, removed.
    static std::unique_ptr<BundleReplacer> system();
};

} // namespace quillmoss
