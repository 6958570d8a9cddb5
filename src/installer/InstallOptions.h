#pragma once

#include <QString>

#include <memory>

namespace quillmoss {

class AskpassSession;

// How the user asked one update to be installed.
struct InstallOptions {
    // Keep the replaced version in the backup store, with a snapshot of its data.
    bool keepPrevious = false;
    // The install run's password session; none when none was created.
    std::shared_ptr<AskpassSession> askpass = {};
    // The name password prompts show.
    QString appName = {};
    // The user agreed that the update replaces a copy installed outside its source.
    bool allowTakeOver = false;
};

} // namespace quillmoss
