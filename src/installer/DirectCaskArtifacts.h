#pragma once

#include "download/SparkleInstallServices.h"
#include "installer/CaskArtifacts.h"

namespace quillmoss {

// The Homebrew route's in-app install of a cask's download, done by the direct installer with
// the services a direct download installs with. The services outlive the object.
class DirectCaskArtifacts final : public CaskArtifacts
{
public:
    explicit DirectCaskArtifacts(SparkleInstall::InstallServices services);

    QCoro::Task<Result<void, UpdateFailure>> installArchive(QUrl file, InstalledApp app, bool keepPrevious,
                                                            QStringList packageHints,
                                                            std::function<void(UpdateStage)> stage) override;
    QCoro::Task<std::optional<SparkleInstall::AppsInFolder>> peekApps(QUrl file, QString bundleIdentifier) override;

private:
    SparkleInstall::InstallServices m_services;
};

} // namespace quillmoss
