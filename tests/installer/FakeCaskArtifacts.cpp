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
    // A copy: co_return of a member would move it out (QCoro takes a non-const lvalue as U&&).
    std::optional<SparkleInstall::AppsInFolder> answer = peek;
    co_return answer;
}

} // namespace quillmoss::test
