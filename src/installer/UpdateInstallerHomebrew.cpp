/*
 * Brings Homebrew's idea of a cask up to the catalogue's before an install, and helps judge
 * afterwards what brew did. The version check compares the two and, only when brew lags, clears
 * the shared refresh stamp, refreshes the metadata and compares again. Refresh and artifact lookup
 * both go through runBrew, but the refresh only logs its failures while the lookup hands a failed
 * run to its caller. The last function weighs versions and file stamps to tell whether the bundle
 * is still as it was.
 */
#include "installer/UpdateInstaller.h"

#include "catalogs/CaskVersion.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "installer/BrewArguments.h"

#include <QFileInfo>
#include <QLocale>

namespace quillmoss {

namespace {

// Five minutes: a refresh stamped 299'999 ms ago still holds back a new one, one stamped exactly
// 300'000 ms ago does not.
constexpr qint64 refreshInterval = 300'000; // milliseconds

} // namespace

// A caller learns nothing of a failure, which goes to the log alone. The stamp is set only after a
// run with status 0, so a failed refresh does not hold back the next attempt.
QCoro::Task<void> UpdateInstaller::refreshHomebrewMetadata(QString brewPath, Clock &clock, CancelToken cancel)
{
    // A stamp in the future counts as recent.
    if (homebrewMetadataRefreshedAt && homebrewMetadataRefreshedAt->msecsTo(clock.now()) < refreshInterval)
        co_return;
    BrewCommand command;
    command.brewPath = std::move(brewPath);
    command.arguments = BrewArguments::metadataRefresh();
    command.expectedBytes = 1;
    const Result<BrewRunResult, UpdateFailure> run = co_await runBrew(std::move(command), clock, std::move(cancel));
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
    // Read after the run, so the interval counts from the end of the refresh and not from its
    // start.
    homebrewMetadataRefreshedAt = clock.now();
    qCDebug(lcInstaller) << "Homebrew cask metadata refreshed";
}

QCoro::Task<Result<void, UpdateFailure>> UpdateInstaller::ensureHomebrewCurrent(QString brewPath, QString token,
                                                                                QString catalogVersion, Clock &clock,
                                                                                CancelToken cancel)
{
    // Parsed only to turn down a malformed token before brew runs; the version queries below take
    // the plain string.
    const Result<CaskToken, InstallError> cask = CaskToken::parse(token);
    if (!cask)
        co_return failedWith<void>(cask.error());
    std::optional<QString> local = co_await caskVersion(brewPath, token, clock);
    if (!local || !VersionComparator::isNewerCaskVersion(catalogVersion, *local))
        co_return {};

    // Homebrew lists an older version than the catalogue: its metadata is stale, however
    // recently it was refreshed.
    homebrewMetadataRefreshedAt.reset();
    // The refresh returns no result, so a cancel during it has to be asked for separately, or a
    // second version query would start for a cancelled job.
    co_await refreshHomebrewMetadata(brewPath, clock, cancel);
    if (cancel.stop_requested())
        co_return failedWith<void>(InstallError(InstallError::Case::cancelled));

    local = co_await caskVersion(brewPath, token, clock);
    if (!local || !VersionComparator::isNewerCaskVersion(catalogVersion, *local))
        co_return {};
    qCInfo(lcInstaller).noquote() << QStringLiteral(
                                         "%1: Homebrew here still has %2, the catalog lists %3; not installing")
                                         .arg(token, *local, catalogVersion);
    co_return failedWith<void>(InstallError::homebrewBehind(catalogVersion, *local));
}

// An empty optional is a normal answer, meaning that brew ran but no line of its output names an
// existing file; a failure means that brew could not be run.
QCoro::Task<Result<std::optional<QString>, UpdateFailure>>
UpdateInstaller::homebrewArtifact(QString brewPath, CaskToken token, qint64 expectedBytes, Clock &clock,
                                  CancelToken cancel)
{
    BrewCommand command;
    command.brewPath = std::move(brewPath);
    command.arguments = BrewArguments::cacheLookup(token);
    command.expectedBytes = expectedBytes;
    // Whatever the status, brew may still have named its download.
    const Result<BrewRunResult, UpdateFailure> run = co_await runBrew(std::move(command), clock, std::move(cancel));
    if (!run)
        co_return failedWith<std::optional<QString>>(run.error());
    const QStringList lines = run->readerText().split(u'\n', Qt::SkipEmptyParts);
    // Read from the last line back, so when several lines name existing paths the one printed last
    // wins.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString path = line->trimmed();
        // Only a full path: a relative one would be looked up in our own working folder.
        if (QFileInfo(path).isAbsolute() && QFileInfo::exists(path))
            co_return std::optional(path);
    }
    co_return std::optional<QString>();
}

// The two stamps must have been taken before the install ran, since they are compared with stamps
// read from disk at the moment of this call. One difference in either version field or either
// stamp is enough for false.
bool UpdateInstaller::isUntouchedByHomebrew(const InstalledApp &first, const AvailableUpdate &update,
                                            const InstalledApp &second, const InstalledApp &located,
                                            const FileStamp &bundleStamp, const FileStamp &plistStamp)
{
    if (update.via != UpdateSource::homebrew)
        return false;
    if (first.shortVersion != second.shortVersion || first.buildVersion != second.buildVersion)
        return false;
    const QString bundle = located.path.toLocalFile();
    return fileStamp(bundle) == bundleStamp && fileStamp(bundle + QStringLiteral("/Contents/Info.plist")) == plistStamp;
}

} // namespace quillmoss
