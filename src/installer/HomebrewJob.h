#pragma once

#include "installer/AskpassSession.h"
#include "records/RecordEnums.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace quillmoss {

// One cask update as the Homebrew route hands it to the brew command sequences.
struct HomebrewJob {
    // The brew executable (LocalBrewScanner::brewPath).
    QString brewPath;
    // The cask token, from outside: checked before any use.
    QString token;
    // The installed app.
    QString bundleID;
    QUrl appURL;
    // The folder given to brew after "--appdir": the one holding the installed app.
    QString appDirectory;
    // The size the download is expected to have; it only scales the progress reports.
    qint64 expectedBytes = 0;
    // Called often, from the runs; may be empty.
    std::function<void(qint64 received, qint64 total)> progress;
    // May be empty.
    std::function<void(UpdateStage)> stage;
    // Keep the replaced version in the backup store, with a snapshot of its data.
    bool keepPrevious = false;
    // The install run's password session; none when none was created.
    std::shared_ptr<AskpassSession> askpass;
    // The name the password prompt shows.
    QString appName;
};

} // namespace quillmoss
