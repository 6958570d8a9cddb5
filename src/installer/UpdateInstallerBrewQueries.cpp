/*
 * Asks brew short questions about one cask and looks into its download cache. The three cask
 * questions go through query, which checks the token, runs brew through runBrew and hands back the
 * raw output, or nothing on failure; each caller then reads its answer from that text. The two
 * cache functions run no brew: one names the folder, the other measures the newest unfinished
 * download in a folder it is given.
 */
#include "installer/UpdateInstaller.h"

#include "catalogs/BrewInfo.h"
#include "catalogs/LocalBrewScanner.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "installer/BrewArguments.h"
#include "installer/CaskToken.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss {

namespace {

// One quiet query: no password, no progress. Nothing when brew could not answer with status 0.
QCoro::Task<std::optional<QString>> query(QString brewPath, QStringList (*arguments)(const CaskToken &), QString token,
                                          Clock &clock)
{
    // The argument builders take a parsed CaskToken, so a malformed token ends here, before brew
    // is started.
    const Result<CaskToken, InstallError> cask = CaskToken::parse(token);
    if (!cask)
        co_return std::nullopt;
    BrewCommand command;
    command.brewPath = std::move(brewPath);
    command.arguments = arguments(*cask);
    const Result<BrewRunResult, UpdateFailure> run = co_await UpdateInstaller::runBrew(std::move(command), clock);
    if (!run) {
        qCWarning(lcInstaller).noquote() << "brew could not answer about" << token;
        co_return std::nullopt;
    }
    if (run->status != 0)
        co_return std::nullopt;
    co_return run->output;
}

} // namespace

QCoro::Task<bool> UpdateInstaller::cachedDownloadIsPackage(QString brewPath, QString token, Clock &clock)
{
    const std::optional<QString> output =
        co_await query(std::move(brewPath), &BrewArguments::cacheLookup, std::move(token), clock);
    if (!output)
        co_return false;
    // One package among the printed paths is enough. A line that names no readable file probes as
    // zipOrUnreadable and is passed over.
    for (const QString &line : output->split(u'\n')) {
        const QString path = line.trimmed();
        if (!path.isEmpty() && isInstallerPackage(path) == PackageProbe::package)
            co_return true;
    }
    co_return false;
}

QCoro::Task<QStringList> UpdateInstaller::caskPackages(QString brewPath, QString token, Clock &clock)
{
    const std::optional<QString> output =
        co_await query(std::move(brewPath), &BrewArguments::caskInfo, std::move(token), clock);
    co_return output ? LocalBrewScanner::caskPackagesFromInfo(*output) : QStringList();
}

QCoro::Task<std::optional<QString>> UpdateInstaller::caskVersion(QString brewPath, QString token, Clock &clock)
{
    const std::optional<QString> output =
        co_await query(std::move(brewPath), &BrewArguments::caskInfo, std::move(token), clock);
    co_return output ? LocalBrewScanner::caskVersionFromInfo(*output) : std::nullopt;
}

QString UpdateInstaller::homebrewCacheFolder(const QProcessEnvironment &environment)
{
    // The environment passed in decides, not this process's own. cleanPath drops a trailing slash:
    // "/tmp/brew/" becomes "/tmp/brew".
    const QString cache = environment.value(QStringLiteral("HOMEBREW_CACHE"));
    if (!cache.isEmpty())
        return QDir::cleanPath(cache);
    return QDir::homePath() + QStringLiteral("/Library/Caches/Homebrew");
}

std::optional<qint64> UpdateInstaller::newestPartialDownloadSize(const QString &folder, const QDateTime &start)
{
    QDir listing(folder);
    if (!listing.exists())
        return std::nullopt;
    // With a start of 12:00:10, a file changed at 12:00:08 still counts and one changed at
    // 12:00:07 is skipped.
    const QDateTime oldest = start.addSecs(-2);
    std::optional<QFileInfo> newest;
    const QFileInfoList entries =
        listing.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // The suffix is what follows the last dot, so "app.dmg.incomplete" passes and
        // "app.incomplete.dmg" does not.
        if (entry.suffix() != u"incomplete")
            continue;
        const QDateTime modified = entry.lastModified();
        if (!modified.isValid() || modified < oldest)
            continue;
        if (!newest || modified > newest->lastModified())
            newest = entry;
    }
    if (!newest)
        return std::nullopt;
    return newest->size();
}

} // namespace quillmoss
