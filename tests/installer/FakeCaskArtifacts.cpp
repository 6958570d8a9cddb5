#include "FakeCaskArtifacts.h"

namespace quillmoss::test {

QCoro::Task<Result<void, UpdateFailure>> FakeCaskArtifacts::installArchive(QUrl file, InstalledApp app,
                                                                           bool keepPrevious, QStringList packageHints,
                                                                           std::function<void(UpdateStage)> stage)
{
    archiveCalls.append({file, app, keepPrevious, packageHints});
    if (stage)
        stage(UpdateStage::installing);
    if (archiveFailure) {
        Result<void, UpdateFailure> failed = fail(*archiveFailure);
        co_return failed;
    }
    co_return {};
}

QCoro::Task<std::optional<SparkleInstall::AppsInFolder>> FakeCaskArtifacts::peekApps(QUrl file,
                                                                                     QString bundleIdentifier)
{
    peekCalls.append({file, bundleIdentifier});
    co_return peek;
}

} // namespace quillmoss::test
