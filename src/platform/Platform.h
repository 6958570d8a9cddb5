#pragma once

#include "core/Clock.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "platform/UserDefaults.h"
#include "platform/UserFolders.h"

#include <functional>
#include <memory>

namespace quillmoss {

// Opens another app's defaults domain, read-only. Never answers null: a domain that cannot be
// opened (a name that is no file name, a missing or unreadable file) reads as empty.
using DomainOpener = std::function<std::unique_ptr<UserDefaults>(const QString &domain)>;

// The stand-ins for the macOS system interfaces, built once at start-up and passed down by
// reference. Tests build one with doubles (see tests/support/InMemoryUserDefaults.h).
struct Platform {
    SystemPaths paths;
    UserFolders folders;
    SystemFacts facts;
    // The program's own domain (UserDefaults::standardDomain()), read-write.
    std::unique_ptr<UserDefaults> defaults;
    // The global domain, read-only; "AppleLanguages" falls back to the locale environment.
    std::unique_ptr<UserDefaults> globalDefaults;
    DomainOpener openDomain;
    Clock &clock = Clock::system();

    // The real platform: paths, folders and facts from the environment, defaults kept as
    // property lists in the user's preferences folder, the system clock.
    static Platform createDefault();
};

} // namespace quillmoss
