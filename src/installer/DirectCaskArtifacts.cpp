/*
 * Passes the Homebrew route's archive work on to the direct installer, using one set of services
 * held for the object's lifetime. Installing translates the installer's failure type into the one
 * the routes share, while peeking returns the installer's answer unchanged.
 */
#include "installer/DirectCaskArtifacts.h"

#include "download/SparkleInstallArchive.h"
#include "download/SparkleInstallPeek.h"

namespace quillmoss {

namespace {

// Built outside the coroutine: g++ 12 takes a variant moved into a co_return for one that may
// be uninitialised.
Result<void, UpdateFailure> asUpdateOutcome(const Result<void, SparkleInstall::InstallFailure> &installed)
{
    if (installed)
        return {};
    return fail(updateFailure(installed.error()));
}

} // namespace

DirectCaskArtifacts::DirectCaskArtifacts(SparkleInstall::InstallServices services)
    : m_services(std::move(services))
{}

QCoro::Task<Result<void, UpdateFailure>> DirectCaskArtifacts::installArchive(QUrl file, InstalledApp app,
                                                                             bool keepPrevious,
                                                                             QStringList packageHints,
                                                                             std::function<void(UpdateStage)> stage)
{
    // The result stays in a named local, so the conversion below reads it by reference before the
    // coroutine ends.
    const Result<void, SparkleInstall::InstallFailure> installed = co_await SparkleInstall::installArchive(
        m_services, std::move(file), std::move(app), keepPrevious, std::move(packageHints), std::move(stage));
    co_return asUpdateOutcome(installed);
}

QCoro::Task<std::optional<SparkleInstall::AppsInFolder>> DirectCaskArtifacts::peekApps(QUrl file,
                                                                                       QString bundleIdentifier)
{
    // The tools and the folder path are copied out first: the path is moved into the call, and
    // moving the member itself would leave later peeks without a temporary folder.
    const SparkleInstall::UnpackTools tools = m_services.unpack;
    QString temporary = m_services.temporaryFolder;
    co_return co_await SparkleInstall::peekApps(tools, m_services.scanner, std::move(temporary), std::move(file),
                                                std::move(bundleIdentifier));
}

} // namespace quillmoss
