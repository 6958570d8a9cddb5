#pragma once

#include "installer/AskpassSession.h"
#include "records/RecordEnums.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quillmoss {

// One brew command of an update, as the installer runs it.
struct BrewCommand {
    // The brew executable (LocalBrewScanner::brewPath).
    QString brewPath;
    // Without the executable.
    QStringList arguments;
    // The size the download is expected to have; it only scales the progress reports.
    qint64 expectedBytes = 0;
    // Called often, from the run; may be empty.
    std::function<void(qint64 received, qint64 total)> progress;
    // Called with `installing` for every line that says brew changes the disk; may be empty.
    std::function<void(UpdateStage)> stage;
    // The install run's session; none when no password may be asked.
    std::shared_ptr<AskpassSession> askpass;
    // The name the password prompt shows.
    QString appName;
};

} // namespace quillmoss
