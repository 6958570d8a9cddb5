#pragma once

#include "core/Result.h"
#include "download/SparkleInstallAppFinder.h"
#include "installer/UpdateFailure.h"
#include "records/InstalledApp.h"
#include "records/RecordEnums.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

// What the Homebrew route asks of the direct installer for a file Homebrew downloaded: the
// direct installer implements it; the route only calls it.
class CaskArtifacts
{
public:
    virtual ~CaskArtifacts() = default;

    // Installs the update for `app` from the archive, disk image or package at `file`, as a
    // direct download is installed once it has arrived and been checked. `packageHints`: the
    // installer packages the cask names.
    virtual QCoro::Task<Result<void, UpdateFailure>> installArchive(QUrl file, InstalledApp app, bool keepPrevious,
                                                                    QStringList packageHints,
                                                                    std::function<void(UpdateStage)> stage) = 0;
    // The apps a downloaded zip archive or disk image holds, and the one among them with
    // `bundleIdentifier`; nothing when the file cannot be opened. Never fails.
    virtual QCoro::Task<std::optional<SparkleInstall::AppsInFolder>> peekApps(QUrl file, QString bundleIdentifier) = 0;
};

} // namespace quillmoss
