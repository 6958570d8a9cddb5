#pragma once

#include "download/InstallJob.h"
#include "installer/InstallOptions.h"

#include <QString>
#include <QUrl>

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
    // How the user asked for the update: keepPrevious, the password session and the app's name.
    InstallOptions options = {};
    // What the runs report to and are stopped by.
    InstallJob run = {};
};

} // namespace quillmoss
