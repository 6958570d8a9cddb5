#include "platform/Platform.h"

#include "platform/PlistUserDefaults.h"

namespace quillmoss {

Platform Platform::createDefault()
{
    UserFolders folders;
    const QString preferences = folders.preferences();
    return Platform{
        .paths = SystemPaths::fromEnvironment(),
        .folders = folders,
        .facts = SystemFacts::fromEnvironment(),
        .defaults = PlistUserDefaults::open(preferences, UserDefaults::standardDomain()),
        .globalDefaults = PlistUserDefaults::openGlobal(preferences),
        .openDomain = [preferences](const QString &domain) -> std::unique_ptr<UserDefaults> {
            return PlistUserDefaults::open(preferences, domain, UserDefaults::Access::ReadOnly);
        },
        .clock = Clock::system(),
    };
}

} // namespace quillmoss
