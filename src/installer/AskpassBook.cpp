#include "installer/AskpassBook.h"

#include "core/TextCase.h"

namespace quillmoss {

std::optional<AskpassBook::Verdict> AskpassBook::verdict(const QString &output) const
{
    if (cancelled)
        return Verdict::cancelled;
    const QString lowered = lowercased(output);
    // No password helps an account that may not use sudo at all, however often it was tried.
    if (lowered.contains(u"is not in the sudoers file") || lowered.contains(u"is not allowed to run sudo")
        || lowered.contains(u"may not run sudo"))
        return Verdict::notAdministrator;
    if (wrongTries >= 3 || lowered.contains(u"incorrect password attempt"))
        return Verdict::refused;
    return std::nullopt;
}

} // namespace quillmoss
