#pragma once

#include "download/SparkleInstallServices.h"

#include <QString>

namespace quillmoss {

class CaskArtifacts;
class UpdateSpace;
class UrlOpener;

// Everything one install runs on, whatever its route. The direct installs' services carry the
// running apps, the privileged helper, the backup store, the scanner and the system paths that
// the other routes use too. The caller keeps each alive until the install has answered.
struct InstallRoutes {
    SparkleInstall::InstallServices direct;
    UpdateSpace &space;
    // The Homebrew route's in-app install of a cask's download.
    CaskArtifacts &artifacts;
    // Store and release pages the user finishes an update on.
    UrlOpener &urls;
    // The account the program runs as: Homebrew's folder must belong to it.
    QString userName;
};

} // namespace quillmoss
