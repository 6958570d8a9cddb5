/*
 * Puts single questions about a cask to brew, one brew run for each. The package and version
 * questions share one helper that checks the token, runs brew and turns a refused token, a failed
 * run or a non-zero status into nothing, which each caller maps to its own empty answer. The
 * artifact lookup runs brew itself: it takes a token already checked, can be cancelled and hands a
 * failed run back as an error.
 */
#include "installer/CaskQueries.h"

#include "catalogs/BrewInfo.h"
#include "catalogs/LocalBrewScanner.h"
#include "core/Clock.h"
#include "download/DownloadLog.h"
#include "installer/BrewArguments.h"
#include "installer/BrewCommand.h"
#include "installer/BrewProcess.h"
#include "installer/BrewRunResult.h"
#include "installer/PackageProbe.h"

#include <QFileInfo>

namespace quillmoss::CaskQueries {

namespace {

// One quiet query: no password, no progress. Nothing when brew could not answer with status 0.
QCoro::Task<std::optional<QString>> query(QString brewPath, QStringList (*arguments)(const CaskToken &), QString token,
                                          Clock &clock)
{
    // The argument builders accept only a checked token, so a malformed one ends here and no brew
    // process is started for it.
    const Result<CaskToken, InstallError> cask = CaskToken::parse(token);
    if (!cask)
        co_return std::nullopt;
    BrewCommand command;
    command.brewPath = std::move(brewPath);
    command.arguments = arguments(*cask);
    const Result<BrewRunResult, UpdateFailure> run = co_await BrewProcess::run(std::move(command), clock);
    if (!run) {
        qCWarning(lcInstaller).noquote() << "brew could not answer about" << token;
        co_return std::nullopt;
    }
    // Text printed by a run that ended in an error is dropped, so callers never parse it as an
    // answer.
    if (run->status != 0)
        co_return std::nullopt;
    co_return run->output;
}

} // namespace

QCoro::Task<bool> cachedDownloadIsPackage(QString brewPath, QString token, Clock &clock)
{
    const std::optional<QString> output =
        co_await query(std::move(brewPath), &BrewArguments::cacheLookup, std::move(token), clock);
    if (!output)
        co_return false;
    // One line that probes as a package settles the answer; blank lines are skipped because they
    // name no file.
    for (const QString &line : output->split(u'\n')) {
        const QString path = line.trimmed();
        if (!path.isEmpty() && PackageProbe::isInstallerPackage(path) == PackageProbe::Kind::package)
            co_return true;
    }
    co_return false;
}

QCoro::Task<QStringList> caskPackages(QString brewPath, QString token, Clock &clock)
{
    const std::optional<QString> output =
        co_await query(std::move(brewPath), &BrewArguments::caskInfo, std::move(token), clock);
    co_return output ? LocalBrewScanner::caskPackagesFromInfo(*output) : QStringList();
}

QCoro::Task<std::optional<QString>> caskVersion(QString brewPath, QString token, Clock &clock)
{
    const std::optional<QString> output =
        co_await query(std::move(brewPath), &BrewArguments::caskInfo, std::move(token), clock);
    co_return output ? LocalBrewScanner::caskVersionFromInfo(*output) : std::nullopt;
}

QCoro::Task<Result<std::optional<QString>, UpdateFailure>>
homebrewArtifact(QString brewPath, CaskToken token, qint64 expectedBytes, Clock &clock, CancelToken cancel)
{
    BrewCommand command;
    command.brewPath = std::move(brewPath);
    command.arguments = BrewArguments::cacheLookup(token);
    command.expectedBytes = expectedBytes;
    // Whatever the status, brew may still have named its download.
    const Result<BrewRunResult, UpdateFailure> run =
        co_await BrewProcess::run(std::move(command), clock, std::move(cancel));
    if (!run)
        co_return failedWith<std::optional<QString>>(run.error());
    const QStringList lines = run->readerText().split(u'\n', Qt::SkipEmptyParts);
    // Read from the end, so with a notice on the first line and two existing full paths after it,
    // the second path is returned.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString path = line->trimmed();
        // Only a full path: a relative one would be looked up in our own working folder.
        if (QFileInfo(path).isAbsolute() && QFileInfo::exists(path))
            co_return std::optional(path);
    }
    // Brew ran but named no existing file: a success holding nothing, which callers must tell
    // apart from the error above.
    co_return std::optional<QString>();
}

} // namespace quillmoss::CaskQueries
