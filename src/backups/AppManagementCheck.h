#pragma once

#include "core/SystemError.h"

#include <QString>

namespace quillmoss {

// After the store's replace of an installed app was refused: whether the system's App
// Management protection stands in the way, and else whether the privileged helper may do the
// write instead. The installer's check answers it in the program; tests answer with a double.
class AppManagementCheck
{
public:
    enum class Verdict {
        // The protection refused the change; nothing may retry it.
        blocked,
        // The privileged helper may do the write.
        helperMayRetry,
        // The refused write stands.
        refusalStands,
    };

    virtual ~AppManagementCheck() = default;

    // `error`: the refused replace; `app`: the installed bundle. Blocking; any thread.
    virtual Verdict check(const SystemError &error, const QString &app) const = 0;
};

} // namespace quillmoss
