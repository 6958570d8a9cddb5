// The Homebrew step of the per-app check: the app's installed cask, an outdated cask found
// through the catalogue, a catalogue cask, then a cask found through the app's installer
// receipt. The first branch taken settles the check.
#include "checker/UpdateChecker.h"

#include "core/VersionComparator.h"

namespace quillmoss {

namespace {

using Entry = HomebrewCatalog::Entry;

// One pass through the branches for one app. Lives in the step's frame, so the branch
// coroutines may use it across their awaits.
class HomebrewBranches
{
public:
    // The branches share m_app and write its source, which record() and finish() then pass on. A
    // branch must therefore set the source before it builds a record, and leave it alone when it
    // returns nothing, because receiptCask still tests it.
    HomebrewBranches(const UpdateChecker &checker, CheckContextPtr context, InstalledApp app)
        : m_checker(checker)
        , m_context(std::move(context))
        , m_app(std::move(app))
    {}

    QCoro::Task<std::optional<AppRecord>> installedCask();
    QCoro::Task<std::optional<AppRecord>> outdatedCask();
    QCoro::Task<std::optional<AppRecord>> catalogueCask();
    QCoro::Task<std::optional<AppRecord>> receiptCask();

private:
    const HomebrewCatalog &catalog() const { return m_context->catalog; }
    bool comparable(const QString &caskVersion) const
    {
        return VersionComparator::isComparable(caskVersion, m_app.shortVersion, m_app.buildVersion);
    }
    bool newer(const QString &caskVersion) const
    {
        return VersionComparator::isNewer(caskVersion, m_app.shortVersion, m_app.buildVersion);
    }
    // No entry means no known macOS limit, so the result is the same as for an entry that blocks
    // nothing.
    std::optional<BlockedUpdate> blocked(const std::optional<Entry> &entry) const
    {
        if (!entry)
            return std::nullopt;
        const MacOSVersion &macOS = m_context->macOS;
        return entry->blockedByMacOS(macOS.major, macOS.minor, macOS.patch);
    }
    // Whether the local Homebrew holds the cask; unknown when its listing failed.
    std::optional<bool> held(const QString &token) const
    {
        // An unknown answer must stay apart from "not held": a failed listing also has entries
        // that prove nothing about what is missing.
        const LocalBrewScanner::InstalledCasks &installed = m_context->installedCasks;
        if (!installed.commandSucceeded)
            return std::nullopt;
        return LocalBrewScanner::tokenSet(installed.entries).contains(token.toLower());
    }
    AppRecord record() const
    {
        AppRecord settled;
        settled.app = m_app;
        return settled;
    }
    AppRecord blockedRecord(BlockedUpdate blocked) const
    {
        AppRecord settled = record();
        settled.blocked = std::move(blocked);
        return settled;
    }
    AppRecord failedRecord() const
    {
        AppRecord settled = record();
        settled.checkFailed = true;
        return settled;
    }
    QCoro::Task<AppRecord> finish(AvailableUpdate candidate) const
    {
        return m_checker.finishCandidate(m_app, std::move(candidate));
    }

    // Held by reference, so the checker has to outlive the step's task.
    const UpdateChecker &m_checker;
    CheckContextPtr m_context;
    InstalledApp m_app;
};

// Settles the app by the cask that brew's own listing ties to it. The version comes from brew's
// lists, reconciled with the catalogue entry where that entry can be relied on. Once the source is
// set, no path returns empty, so the later branches run only when no installed cask fits.
QCoro::Task<std::optional<AppRecord>> HomebrewBranches::installedCask()
{
    const LocalBrewScanner::InstalledCasks &installed = m_context->installedCasks;
    const std::optional<LocalBrewScanner::InstalledCask> cask =
        LocalBrewScanner::matchingCask(m_app, installed.entries, installed.commandSucceeded);
    if (!cask || !UpdateChecker::caskTestPasses(*cask, m_app, catalog()))
        co_return std::nullopt;
    m_app.source = UpdateSource::homebrew;

    std::optional<LocalBrewScanner::OutdatedCask> outdated;
    // The outdated casks are keyed by lowercase token, so the token is lowered before the lookup.
    if (auto found = m_context->outdatedCasks.constFind(cask->token.toLower());
        found != m_context->outdatedCasks.cend())
        outdated = *found;
    // The version from brew's outdated list wins over the one in the installed listing. Empty
    // strings are passed over, so foundVersion is either a real text or unset.
    std::optional<QString> foundVersion;
    if (outdated && !outdated->currentVersion.isEmpty())
        foundVersion = outdated->currentVersion;
    else if (!cask->currentVersion.isEmpty())
        foundVersion = cask->currentVersion;
    // A stale catalogue or another tap's cask of the same name says nothing about this copy.
    const std::optional<Entry> trusted =
        catalog().isFresh && cask->isFromMainTap() ? catalog().entryForToken(cask->token) : std::nullopt;
    const std::optional<QString> reported = UpdateChecker::reconcileCaskVersion(trusted, foundVersion);
    // A cask from another tap needs its full token, or brew could take the main tap's cask of the
    // same name.
    const QString updateToken = cask->isFromMainTap() ? cask->token : cask->fullToken;
    // The catalogue's minimum macOS belongs to the catalogue's version only.
    const auto blockedReported = [&]() -> std::optional<BlockedUpdate> {
        // If the catalogue has 3.0 but the reported version is 2.9, the limit listed for 3.0 must
        // not block 2.9.
        if (!trusted || !reported || *reported != trusted->version)
            return std::nullopt;
        return blocked(trusted);
    };

    // Unlike trusted, this entry may come from a stale catalogue or share only its name with the
    // installed cask. It tells how the cask behaves, while the version offered still comes from
    // reported.
    const std::optional<Entry> anyEntry = catalog().entryForToken(cask->token);
    if (anyEntry && !anyEntry->placesApp) {
        // The argument is true because brew holds this cask. An app that updates itself and has no
        // script mode here is left to its own updater.
        if (anyEntry->autoUpdates && !anyEntry->scriptMode(true))
            m_app.source = UpdateSource::selfUpdating;
        if (!reported)
            co_return record();
        std::optional<AvailableUpdate> update =
            anyEntry->update(*reported, m_app.shortVersion, m_app.buildVersion, true);
        if (!update)
            co_return record();
        // The catalogue names the main tap's cask; brew must upgrade the one it installed.
        if (update->homebrewToken)
            update->homebrewToken = updateToken;
        // Tested only after an update was found, so an app that is up to date is not shown as
        // blocked.
        if (auto isBlocked = blockedReported())
            co_return blockedRecord(std::move(*isBlocked));
        co_return co_await finish(std::move(*update));
    }
    if (!reported)
        co_return record();

    bool isNewer = false;
    if (comparable(*reported)) {
        isNewer = newer(*reported);
    } else {
        // A version like "latest" says nothing; brew's own verdict does, unless the app
        // updates itself and brew only lags behind it.
        const bool autoUpdates = anyEntry ? anyEntry->autoUpdates : cask->autoUpdates.value_or(false);
        // Being in brew's outdated list is the verdict used here. With a reported version of
        // "latest" and a listed cask, isNewer becomes true, but it stays false if the cask is
        // marked as updating itself.
        isNewer = outdated && !autoUpdates;
    }
    std::optional<QUrl> downloadURL = cask->downloadURL;
    if (!downloadURL && trusted)
        downloadURL = trusted->downloadURL;
    if (m_checker.includeBetas) {
        // Named first (see core/Async.h).
        std::optional<QString> floor;
        // The floor makes a beta beat the cask as well as the installed app. With 2.0 installed
        // and a cask at 2.1, a 2.2 beta is returned, while a 2.0.5 beta loses to the cask. Without
        // a newer cask, beating the installed version is enough.
        if (isNewer)
            floor = reported;
        // Asked before the isNewer test, so an app level with its cask can still be offered a
        // beta. The true argument limits this to pre-releases: stable versions stay the cask's to
        // offer.
        std::optional<AppRecord> beta =
            co_await m_checker.checkGitHubReleases(downloadURL, floor, m_app, true, m_context->cancel);
        if (beta)
            co_return beta;
    }
    if (!isNewer)
        co_return record();
    if (auto isBlocked = blockedReported())
        co_return blockedRecord(std::move(*isBlocked));
    co_return co_await finish(
        UpdateChecker::homebrewUpdate(*reported, downloadURL, updateToken, trusted, m_app, m_context->brewInstalled));
}

// Covers a cask brew lists as outdated although installedCask could not tie it to the app. The app
// is matched to a catalogue entry first, and that entry's token is then looked up in brew's list.
QCoro::Task<std::optional<AppRecord>> HomebrewBranches::outdatedCask()
{
    const LocalBrewScanner::OutdatedCasks &outdatedCasks = m_context->outdatedCasks;
    if (outdatedCasks.isEmpty())
        co_return std::nullopt;
    const std::optional<Entry> entry = UpdateChecker::caskEntry(m_app, catalog(), m_checker.caskMismatches);
    if (!entry)
        co_return std::nullopt;
    const auto found = outdatedCasks.constFind(entry->token.toLower());
    if (found == outdatedCasks.cend())
        co_return std::nullopt;
    // Brew's listing settles the branch from here, so a version that cannot be compared gives a
    // record without an update.
    m_app.source = UpdateSource::homebrew;
    const LocalBrewScanner::OutdatedCask outdated = *found;
    if (!comparable(outdated.currentVersion) || !newer(outdated.currentVersion))
        co_return record();
    // Version and token come from brew, which will do the upgrade; the download URL comes from the
    // catalogue entry.
    co_return co_await finish(UpdateChecker::homebrewUpdate(outdated.currentVersion, entry->downloadURL, outdated.token,
                                                            entry, m_app, m_context->brewInstalled));
}

// Matches the app against the whole catalogue, whether or not brew has the cask. caskEntry is
// asked first, and the lookup by bundle identifier and path only when it finds nothing.
QCoro::Task<std::optional<AppRecord>> HomebrewBranches::catalogueCask()
{
    std::optional<Entry> entry = UpdateChecker::caskEntry(m_app, catalog(), m_checker.caskMismatches);
    if (!entry)
        entry = catalog().entryForInstalledApp(m_app.bundleIdentifier, m_app.path);
    // A doubtful match or a version of another kind leaves the app to receiptCask, with its source
    // untouched.
    if (!entry || !UpdateChecker::caskMatchPlausible(m_app, *entry) || !comparable(entry->version))
        co_return std::nullopt;
    // A stale catalogue can still name the cask, but not tell whether the app is current, so the
    // check is recorded as failed instead of up to date.
    if (!catalog().isFresh) {
        m_app.source = UpdateSource::homebrew;
        co_return failedRecord();
    }
    std::optional<bool> isHeld = held(entry->token);

    if (!entry->placesApp) {
        // The source is Homebrew when a script mode exists that does not take over. In the other
        // cases the cask's autoUpdates flag decides.
        const std::optional<Entry::ScriptMode> mode = entry->scriptMode(isHeld);
        if (mode && !mode->takesOver)
            m_app.source = UpdateSource::homebrew;
        else
            m_app.source = entry->autoUpdates ? UpdateSource::selfUpdating : UpdateSource::homebrew;
        std::optional<AvailableUpdate> update =
            entry->update(entry->version, m_app.shortVersion, m_app.buildVersion, isHeld);
        if (!update)
            co_return record();
        if (auto isBlocked = blocked(entry))
            co_return blockedRecord(std::move(*isBlocked));
        co_return co_await finish(std::move(*update));
    }

    // A cask brew does not hold may lag behind its own project's releases.
    if (isHeld != true && entry->installable) {
        // Passed as the floor, so a release must beat both the cask and the app. With 1.0
        // installed and a cask at 1.1, release 1.2 is returned, while release 1.1 leaves the offer
        // to the cask below.
        const std::optional<QString> caskVersion = entry->version;
        std::optional<AppRecord> release =
            co_await m_checker.checkGitHubReleases(entry->downloadURL, caskVersion, m_app, false, m_context->cancel);
        if (release)
            co_return release;
        isHeld = false;
    }
    m_app.source = UpdateSource::homebrew;
    // Brew holds this cask although no installed cask matched the app: brew keeps it current.
    if (isHeld == true)
        co_return record();
    if (!newer(entry->version))
        co_return record();
    if (auto isBlocked = blocked(entry))
        co_return blockedRecord(std::move(*isBlocked));
    AvailableUpdate update = UpdateChecker::homebrewUpdate(entry->version, entry->downloadURL, entry->token, entry,
                                                           m_app, m_context->brewInstalled);
    // homebrewUpdate does not fill in the checksum. It comes from the same entry as the version
    // and the URL, so the three belong together.
    update.sha256 = entry->sha256;
    co_return co_await finish(std::move(update));
}

// The last resort, for apps whose source is still unknown: the package identifier in the installer
// receipt is looked up in the catalogue as if it were a bundle identifier.
QCoro::Task<std::optional<AppRecord>> HomebrewBranches::receiptCask()
{
    if (m_app.source != UpdateSource::unknown)
        co_return std::nullopt;
    const auto receipt = m_context->receipts.constFind(m_app.bundleIdentifier);
    if (receipt == m_context->receipts.cend())
        co_return std::nullopt;
    const std::optional<Entry> entry = catalog().entryForBundleID(receipt->packageID);
    if (!entry)
        co_return std::nullopt;
    m_app.source = UpdateSource::homebrew;

    // Copied after the source is set, so each early return below carries both Homebrew as source
    // and the receipt mark.
    AppRecord matched = record();
    matched.matchedByReceipt = true;
    if (!catalog().isFresh) {
        matched.checkFailed = true;
        co_return matched;
    }
    // Only a certain yes stops here; when brew's listing failed, the version comparison still goes
    // ahead.
    if (held(entry->token) == true)
        co_return matched;
    // The receipt's version is a further candidate beside the app's own two. The pair that comes
    // back, not m_app's versions, is what the cask is compared with.
    const auto installed = VersionComparator::comparableInstalledVersion(entry->version, m_app.shortVersion,
                                                                         m_app.buildVersion, receipt->version);
    if (!installed || !VersionComparator::isNewer(entry->version, installed->first, installed->second))
        co_return matched;
    // No app is passed, which skips the name test in homebrewUpdate that would turn the offer into
    // a manual one.
    AppRecord finished = co_await finish(UpdateChecker::homebrewUpdate(entry->version, entry->downloadURL, entry->token,
                                                                       entry, std::nullopt, m_context->brewInstalled));
    // finish() returns a record of its own, so the mark set on matched has to be set again.
    finished.matchedByReceipt = true;
    co_return finished;
}

} // namespace

QCoro::Task<std::optional<AppRecord>>
UpdateChecker::homebrewStep(InstalledApp app, CheckContextPtr context,
                            std::optional<LocalBrewScanner::InstalledCask> localCask) const
{
    // A pre-release ahead of its self-updating cask is not the cask's to judge.
    if (!checkHomebrew || caskVersionMismatch(localCask, app, context->catalog))
        co_return std::nullopt;
    // The mismatch test must stay above this line, because app and context are moved from here.
    // All four branches work on this one object, so what one leaves in m_app is what the next one
    // sees.
    HomebrewBranches branches(*this, std::move(context), std::move(app));
    if (auto settled = co_await branches.installedCask())
        co_return settled;
    if (auto settled = co_await branches.outdatedCask())
        co_return settled;
    if (auto settled = co_await branches.catalogueCask())
        co_return settled;
    // An empty result here means that no branch claimed the app, and the caller gets no record
    // from this step.
    co_return co_await branches.receiptCask();
}

} // namespace quillmoss
