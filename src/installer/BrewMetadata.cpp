#include "installer/BrewMetadata.h"

#include "catalogs/CaskVersion.h"
#include "core/Clock.h"
#include "download/DownloadLog.h"
#include "installer/BrewArguments.h"
#include "installer/BrewCommand.h"
#include "installer/BrewProcess.h"
#include "installer/BrewRunResult.h"
#include "installer/CaskQueries.h"
#include "installer/CaskToken.h"

#include <QLocale>

namespace quillmoss {

namespace {

constexpr qint64 refreshInterval = 300'000; // milliseconds

} // namespace

QCoro::Task<void> BrewMetadata::refresh(QString brewPath, Clock &clock, CancelToken cancel)
{
    // A stamp in the future counts as recent.
    if (refreshedAt && refreshedAt->msecsTo(clock.now()) < refreshInterval)
        co_return;
    BrewCommand command;
    command.brewPath = std::move(brewPath);
    command.arguments = BrewArguments::metadataRefresh();
    command.expectedBytes = 1;
    const Result<BrewRunResult, UpdateFailure> run =
        co_await BrewProcess::run(std::move(command), clock, std::move(cancel));
    if (!run) {
        qCCritical(lcInstaller).noquote() << "Homebrew metadata refresh could not run:"
                                          << localizedDescription(run.error(), QLocale(QLocale::English));
        co_return;
    }
    if (run->status != 0) {
        qCCritical(lcInstaller).noquote()
            << QStringLiteral("Homebrew metadata refresh failed status=%1 output=%2").arg(run->status).arg(run->output);
        co_return;
    }
    refreshedAt = clock.now();
    qCDebug(lcInstaller) << "Homebrew cask metadata refreshed";
}

QCoro::Task<Result<void, UpdateFailure>>
BrewMetadata::ensureCurrent(QString brewPath, QString token, QString catalogVersion, Clock &clock, CancelToken cancel)
{
    const Result<CaskToken, InstallError> cask = CaskToken::parse(token);
    if (!cask)
        co_return failedWith<void>(cask.error());
    std::optional<QString> local = co_await CaskQueries::caskVersion(brewPath, token, clock);
    if (!local || !VersionComparator::isNewerCaskVersion(catalogVersion, *local))
        co_return {};

    // Homebrew lists an older version than the catalogue: its metadata is stale, however
    // recently it was refreshed.
    refreshedAt.reset();
    co_await refresh(brewPath, clock, cancel);
    if (cancel.stop_requested())
        co_return failedWith<void>(InstallError(InstallError::Case::cancelled));

    local = co_await CaskQueries::caskVersion(brewPath, token, clock);
    if (!local || !VersionComparator::isNewerCaskVersion(catalogVersion, *local))
        co_return {};
    qCInfo(lcInstaller).noquote() << QStringLiteral(
                                         "%1: Homebrew here still has %2, the catalog lists %3; not installing")
                                         .arg(token, *local, catalogVersion);
    co_return failedWith<void>(InstallError::homebrewBehind(catalogVersion, *local));
}

} // namespace quillmoss
