/*
 * Installs a single app by the first way open to it: Homebrew's cask, then the app's feed, then
 * the cask's plain download. installApp makes that choice once; when the chosen way fails, the
 * next is not tried. The feed and cask ways both end in installDownload, which relies on
 * SparkleInstall::installNew, while the Homebrew way runs brew and compares the signing team
 * itself. Where members are needed after a wait, a QPointer tells whether the center still exists.
 */
#include "move/MoveCenter.h"

#include "catalogs/HomebrewCatalog.h"
#include "catalogs/LocalBrewScanner.h"
#include "core/Async.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/ParseLimit.h"
#include "download/SparkleInstallNew.h"
#include "feeds/FeedSession.h"
#include "installer/DirectDownloadRoute.h"
#include "move/MoveLog.h"
#include "platform/SigningFacts.h"
#include "platform/Trash.h"
#include "records/AppLanguage.h"

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <memory>
#include <utility>

namespace quillmoss {

namespace {

using Installed = Result<void, MoveInstallError>;

// Made outside the coroutines that answer them: g++ 12 takes a variant moved into a co_return
// for one that may be uninitialised.
Installed failed(MoveInstallError error)
{
    return fail(std::move(error));
}

// The answer when there is nothing to fetch, and also when the center went away during a wait;
// importRun drops the result in that second case.
Installed downloadFailed()
{
    return failed(SparkleInstall::InstallFailure(SparkleInstall::Failure(SparkleInstall::Failure::Case::download)));
}

// Expects a literal marked with QT_TRANSLATE_NOOP; the translation happens here, when the failure
// occurs.
Installed homebrewFailed(const char *text)
{
    return failed(MoveFailure(localizedInAppLanguage(text)));
}

// Both are read in one job on the pool. The team decides the check; the signer only goes into the
// error.
struct Signing {
    std::optional<QString> team;
    std::optional<QString> signer;
};

} // namespace

// The name comes from the file and is joined to a folder path, so whatever isBundleFileName
// refuses is turned away first. The shared Applications folder is searched before the one in the
// home folder and wins when both hold the name.
std::optional<QUrl> MoveCenter::installedAppURL(const QString &fileName) const
{
    if (!MoveFile::App::isBundleFileName(fileName))
        return std::nullopt;
    for (const QString &folder :
         {m_paths.resolve(QStringLiteral("/Applications")), m_homeFolder + QStringLiteral("/Applications")}) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (QFileInfo::exists(path))
            return QUrl::fromLocalFile(path);
    }
    return std::nullopt;
}

// A token is still of use without brew. With token and feed but no brew, the feed is taken; with a
// token alone, the cask's download is.
QCoro::Task<Result<void, MoveInstallError>> MoveCenter::installApp(MoveFile::App app)
{
    // The file comes from another Mac: only a plain bundle name, names that print, a token of
    // Homebrew's own form and an https feed go any further.
    if (!app.hasUsableText()) {
        qCInfo(lcMove).noquote() << "Import: the file's entry for" << app.bundleID
                                 << "names no plain bundle, printable names, Homebrew token or https feed";
        co_return downloadFailed();
    }
    const std::optional<QString> token = app.usableHomebrewToken();
    if (token) {
        if (std::optional<QString> brew = LocalBrewScanner::brewPath(m_paths)) {
            qCInfo(lcMove).noquote() << "Import:" << app.name << "through Homebrew's cask" << *token;
            co_return co_await installWithHomebrew(std::move(app), std::move(*brew), *token);
        }
    }
    if (std::optional<QUrl> feed = app.usableFeedURL()) {
        qCInfo(lcMove).noquote() << "Import:" << app.name << "from its feed" << loggedUrl(*feed);
        co_return co_await installFromFeed(std::move(app), std::move(*feed));
    }
    if (token) {
        qCInfo(lcMove).noquote() << "Import:" << app.name << "from the download of the cask" << *token;
        co_return co_await installCaskDownload(std::move(app), *token);
    }
    qCInfo(lcMove).noquote() << "Import: nothing installs" << app.name << "here: no Homebrew, feed or cask";
    co_return downloadFailed();
}

// Status 0 from brew is not enough for success: the bundle must also be found under the file's
// name and, if the file gives a team, be signed by that team.
QCoro::Task<Result<void, MoveInstallError>> MoveCenter::installWithHomebrew(MoveFile::App app, QString brew,
                                                                            QString token)
{
    QPointer<MoveCenter> self(this);
    // The shell and the timeouts are fetched before the first wait, so no member is read until
    // self has been checked. The shell itself has to stay alive through all the waits.
    ToolShell *shell = m_tools.shell;
    const double queryTimeout = m_toolTimeouts.caskQuery;
    const double installTimeout = m_toolTimeouts.caskInstall;
    const QString searchPath = co_await shell->searchPath();
    QStringList query{QStringLiteral("list"), QStringLiteral("--cask"), token};
    // A query that fails or gives no output counts as not listed, which leads to a plain install.
    const std::optional<ToolShell::Output> listed =
        co_await shell->run(brew, std::move(query), searchPath, {}, queryTimeout);
    // A cask Homebrew already lists would only be reported as installed by install.
    const QString verb = listed && listed->status == 0 ? QStringLiteral("reinstall") : QStringLiteral("install");
    QStringList arguments{verb, QStringLiteral("--cask"), token};
    ToolShell::Environment noAutoUpdate{{QStringLiteral("HOMEBREW_NO_AUTO_UPDATE"), QStringLiteral("1")}};
    const std::optional<ToolShell::Output> installed =
        co_await shell->run(std::move(brew), std::move(arguments), searchPath, std::move(noAutoUpdate), installTimeout);
    // self belongs in this test because installedAppURL, just below, reads members.
    if (!self || !installed || installed->status != 0)
        co_return homebrewFailed(QT_TRANSLATE_NOOP("Quillmoss", "Homebrew couldn’t install it."));
    const std::optional<QUrl> bundle = installedAppURL(app.fileName);
    if (!bundle)
        co_return homebrewFailed(
            QT_TRANSLATE_NOOP("Quillmoss", "Homebrew finished, but the app isn’t in Applications."));
    // Without a team in the file there is nothing to compare, so finding the bundle settles it.
    if (!app.teamID)
        co_return Installed();
    co_return co_await checkHomebrewTeam(*bundle, *app.teamID);
}

// A bundle that yields no team compares unequal and is treated like one from another team: it goes
// to the Trash and the install counts as failed.
QCoro::Task<Result<void, MoveInstallError>> MoveCenter::checkHomebrewTeam(QUrl bundle, QString team)
{
    QPointer<MoveCenter> self(this);
    // A seal is checked file by file: a large bundle takes a while.
    QFuture<Signing> reading = QtConcurrent::run(&m_bundlePool, [bundle] {
        return Signing{SigningFacts::teamIdentifier(bundle), SigningFacts::signerName(bundle)};
    });
    const Signing signing = co_await reading;
    if (signing.team == team)
        co_return Installed();
    if (self) {
        // Only the bundle found under the file's checked name, in one of the two app folders.
        std::unique_ptr<Trash> system;
        // system only keeps a Trash made here alive until the move is over. The result of the move
        // is ignored, as the install is reported as failed either way.
        const Trash *trash = m_install ? &m_install->trash : (system = Trash::system()).get();
        (void)trash->moveToTrash(bundle.toLocalFile());
    }
    co_return failed(SparkleInstall::InstallFailure(SparkleInstall::Failure::teamMismatch(signing.signer)));
}

// Fetches the feed, has AppcastFetcher::select pick an item for this Mac's system and processor,
// and passes on its download. A failed fetch, a failed selection and a feed with no fitting item
// each give their own error.
QCoro::Task<Result<void, MoveInstallError>> MoveCenter::installFromFeed(MoveFile::App app, QUrl feed)
{
    if (!m_install)
        co_return downloadFailed();
    QPointer<MoveCenter> self(this);
    const FeedSession &session = m_install->feeds;
    HttpRequest request = session.get(feed);
    // The import asks as a browser would, not as this program's update check.
    request.userAgent.clear();
    // Set before ParseLimit::forRequest reads the request, and the limit is taken before the
    // request is moved into fetch.
    request.maxBodyBytes = AppcastFetcher::maxFeedBytes;
    const ParseLimit limit = ParseLimit::forRequest(request);
    const auto answer = co_await session.client().fetch(std::move(request));
    if (!self)
        co_return downloadFailed();
    if (!answer)
        co_return failed(SparkleInstall::InstallFailure(answer.error()));
    // Whatever the status: a page that is no appcast fails as one.
    auto choose = [body = answer->body, feed, os = m_facts.macOSVersion(), arm = m_facts.isAppleSilicon(), limit] {
        // Runs off the main thread, so it works on copies; this Mac's facts were read when the
        // lambda was made, not here.
        return AppcastFetcher::select(body, feed, os, std::nullopt, std::nullopt, arm, limit);
    };
    const Result<AppcastFetcher::Selection, AppcastFetcher::FetchError> selection =
        co_await runOffMain(std::move(choose));
    if (!self)
        co_return downloadFailed();
    if (!selection)
        co_return failed(selection.error());
    if (!selection->update)
        co_return failed(AppcastFetcher::FetchError::noUsableItem);
    if (!selection->update->downloadURL)
        co_return downloadFailed();
    co_return co_await installDownload(std::move(app), *selection->update->downloadURL);
}

// The last way, for an app with a token but neither brew nor a feed to use.
QCoro::Task<Result<void, MoveInstallError>> MoveCenter::installCaskDownload(MoveFile::App app, QString token)
{
    QPointer<MoveCenter> self(this);
    // Asks for this one token, where the export passes nullopt in the same place.
    std::optional<QSet<QString>> names = QSet<QString>{token.toLower()};
    const HomebrewCatalog catalog = co_await HomebrewCatalog::load(m_caskLoader, std::move(names), false,
                                                                   m_facts.macOSVersion(), m_facts.isAppleSilicon());
    if (!self)
        co_return downloadFailed();
    const std::optional<HomebrewCatalog::Entry> entry = catalog.entryForToken(token);
    // Only what the installer can open itself; anything else is Homebrew's or the browser's.
    if (!entry || !entry->downloadURL || !DirectDownloadRoute::isDirectDownload(*entry->downloadURL))
        co_return downloadFailed();
    co_return co_await installDownload(std::move(app), *entry->downloadURL);
}

// Passes on the bundle id, file name and team from the move file along with the address; the team
// may be absent. No member is read after the wait, so no QPointer is held.
QCoro::Task<Result<void, MoveInstallError>> MoveCenter::installDownload(MoveFile::App app, QUrl url)
{
    if (!m_install)
        co_return downloadFailed();
    const Result<void, SparkleInstall::InstallFailure> installed =
        co_await SparkleInstall::installNew(m_install->direct, std::move(url), app.bundleID, app.fileName, app.teamID);
    if (!installed)
        co_return failed(installed.error());
    co_return Installed();
}

} // namespace quillmoss
