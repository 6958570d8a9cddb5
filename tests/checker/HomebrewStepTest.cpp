#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"
#include "core/RawEnum.h"
#include "installer/DirectDownloadRoute.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <variant>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

using Entry = HomebrewCatalog::Entry;
using LocalBrewScanner::InstalledCask;
using LocalBrewScanner::OutdatedCask;

const QUrl toolHomepage(u"https://tool.example.com/"_s);

void file(HomebrewCatalog &catalog, const Entry &entry)
{
    catalog.byToken.insert(entry.token.toLower(), entry);
    for (const QString &id : entry.bundleIDs)
        catalog.byBundleID.insert(id.toLower(), entry);
    for (const QString &appFile : entry.appFiles)
        catalog.byAppFile.insert(appFile.toLower(), entry);
}

QString describe(const AvailableUpdate &update)
{
    QStringList parts{u"update "_s + update.shortVersion};
    if (update.buildVersion)
        parts << u"build "_s + *update.buildVersion;
    if (update.homebrewToken)
        parts << u"token "_s + *update.homebrewToken;
    if (update.downloadURL)
        parts << u"download "_s + update.downloadURL->toString();
    if (update.releaseNotesURL)
        parts << u"page "_s + update.releaseNotesURL->toString();
    if (update.manualReason)
        parts << rawValue(*update.manualReason);
    if (update.sha256)
        parts << u"sha256 "_s + *update.sha256;
    if (update.caskInstaller)
        parts << rawValue(*update.caskInstaller);
    if (update.takesOverCopy)
        parts << u"takes over"_s;
    if (update.via != UpdateSource::homebrew)
        parts << u"via "_s + rawValue(update.via);
    return parts.join(u", "_s);
}

// The parts of a step's answer these tests decide, in one line.
QString describe(const std::optional<AppRecord> &record)
{
    if (!record)
        return u"passes"_s;
    QStringList parts{rawValue(record->app.source)};
    if (record->update)
        parts << describe(*record->update);
    if (record->checkFailed)
        parts << u"failed"_s;
    if (record->blocked) {
        const auto *macOS = std::get_if<BlockedUpdate::MacOS>(&record->blocked->reason);
        parts << u"blocked "_s + record->blocked->shortVersion + u" needs "_s + (macOS ? macOS->minimum : u"?"_s);
    }
    if (record->matchedByReceipt)
        parts << u"receipt"_s;
    if (record->unsignedDownload)
        parts << u"unsigned"_s;
    return parts.join(u", "_s);
}

class HomebrewStepTest : public ::testing::Test
{
protected:
    HomebrewStepTest() { context.catalog.isFresh = context.catalog.isReadable = true; }

    std::optional<AppRecord> step(const InstalledApp &app,
                                  const std::optional<InstalledCask> &localCask = std::nullopt) const
    {
        return QCoro::waitFor(
            harness.checker.homebrewStep(app, std::make_shared<const CheckContext>(context), localCask));
    }
    QUrl download(const QString &fileName) const { return harness.server.url(u"/dl/"_s + fileName); }
    QString downloadText(const QString &fileName) const { return download(fileName).toString(); }

    // The cask of the app "Tool" at `version`, owned by its vendor.
    Entry toolEntry(const QString &version, const QString &token = u"tool"_s) const
    {
        Entry entry;
        entry.token = token;
        entry.version = version;
        entry.names = {u"Tool"_s};
        entry.homepage = toolHomepage;
        entry.downloadURL = download(u"Tool-"_s + version + u".dmg"_s);
        entry.bundleIDs = {u"com.example.Tool"_s};
        entry.appFiles = {u"Tool.app"_s};
        entry.sha256 = u"5ca1ab1e"_s;
        return entry;
    }
    static InstalledCask toolCask(const QString &currentVersion)
    {
        InstalledCask cask;
        cask.token = u"tool"_s;
        cask.fullToken = u"tool"_s;
        cask.currentVersion = currentVersion;
        cask.appNames = {u"Tool.app"_s};
        return cask;
    }

    // Tool 2.3 installed by brew (from `tap` when given), outdated to `outdatedTo` when given.
    void installTool(const std::optional<QString> &tap, const char *outdatedTo)
    {
        InstalledCask cask = toolCask(u"2.3"_s);
        cask.tap = tap;
        if (tap)
            cask.fullToken = *tap + u"/tool"_s;
        context.installedCasks = {{cask}, true};
        context.outdatedCasks.clear();
        if (outdatedTo)
            context.outdatedCasks.insert(u"tool"_s, OutdatedCask{u"tool"_s, u"2.3"_s, QString::fromUtf8(outdatedTo)});
    }

    test::CheckerHarness harness;
    CheckContext context = harness.emptyContext();
};

} // namespace

TEST(HomebrewUpdate, DirectDownloadsAreHttpsDiskImagesAndZipArchives)
{
    const struct {
        const char *url;
        bool direct;
    } cases[] = {
        {"https://example.com/Tool.dmg", true},
        {"https://example.com/Tool.ZIP", true},
        {"HTTPS://example.com/a/Tool.Dmg", true},
        {"http://example.com/Tool.dmg", false},
        {"https://example.com/Tool.pkg", false},
        {"https://example.com/Tool.dmg?sig=1", true},
        {"https://example.com/Tool.dmg/download", false},
        {"ftp://example.com/Tool.zip", false},
        {"file:///tmp/Tool.dmg", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DirectDownloadRoute::isDirectDownload(QUrl(QString::fromUtf8(c.url))), c.direct) << c.url;
}

TEST(HomebrewUpdate, ShapeFollowsTheEntryTheBrewAndTheDownload)
{
    const QUrl dmg(u"https://cdn.example.com/Tool.dmg"_s);
    const QUrl pkg(u"https://cdn.example.com/Tool.pkg"_s);
    const QUrl plain(u"http://cdn.example.com/Tool.dmg"_s);
    Entry renamed;
    renamed.token = u"tool"_s;
    renamed.version = u"3.0"_s;
    renamed.homepage = toolHomepage;
    renamed.appFiles = {u"Tool Next.app"_s};
    Entry renamedWithoutHomepage = renamed;
    renamedWithoutHomepage.homepage.reset();
    Entry closed = renamed;
    closed.appFiles.clear();
    closed.installable = false;
    Entry plainEntry = closed;
    plainEntry.installable = true;
    InstalledApp app;
    app.name = u"Tool"_s;
    app.shortVersion = u"2.0"_s;
    app.path = QUrl::fromLocalFile(u"/Applications/Tool.app"_s);

    const struct {
        const char *label;
        bool brew;
        std::optional<QUrl> download;
        std::optional<Entry> entry;
        bool withApp;
        QString expected;
    } cases[] = {
        {"cask places another app", false, dmg, renamed, true,
         u"update 3.0,45, build 45, page https://tool.example.com/, newMajorApp"_s},
        {"another app, no homepage", false, dmg, renamedWithoutHomepage, true,
         u"update 3.0,45, build 45, page https://cdn.example.com/Tool.dmg, newMajorApp"_s},
        {"another app, but no app to compare (receipt)", false, dmg, renamed, false,
         u"update 3.0,45, build 45, token tool, download https://cdn.example.com/Tool.dmg"_s},
        {"not installable", true, dmg, closed, true, u"update 3.0,45, build 45, page https://tool.example.com/"_s},
        {"direct download without brew", false, dmg, plainEntry, true,
         u"update 3.0,45, build 45, token tool, download https://cdn.example.com/Tool.dmg"_s},
        {"installer package without brew", false, pkg, plainEntry, true,
         u"update 3.0,45, build 45, page https://cdn.example.com/Tool.pkg"_s},
        {"plain http without brew", false, plain, std::nullopt, false,
         u"update 3.0,45, build 45, page http://cdn.example.com/Tool.dmg"_s},
        {"nothing to fetch without brew", false, std::nullopt, plainEntry, true, u"update 3.0,45, build 45"_s},
        {"installer package with brew", true, pkg, plainEntry, true,
         u"update 3.0,45, build 45, token tool, download https://cdn.example.com/Tool.pkg"_s},
        {"no download with brew", true, std::nullopt, std::nullopt, true, u"update 3.0,45, build 45, token tool"_s},
    };
    for (const auto &c : cases) {
        const AvailableUpdate update =
            UpdateChecker::homebrewUpdate(u"3.0,45"_s, c.download, u"tool"_s, c.entry,
                                          c.withApp ? std::optional<InstalledApp>(app) : std::nullopt, c.brew);
        EXPECT_EQ(describe(update), c.expected) << c.label;
        EXPECT_EQ(update.via, UpdateSource::homebrew) << c.label;
    }
}

TEST_F(HomebrewStepTest, InstalledCaskOffersTheBestKnownVersion)
{
    context.brewInstalled = true;
    const struct {
        const char *label;
        std::optional<QString> tap;
        bool fresh;
        const char *outdatedTo; // null: brew lists nothing outdated
        const char *catalogueVersion;
        QString expected;
    } cases[] = {
        {"fresh main-tap entry newer than brew's outdated version", std::nullopt, true, "2.4", "2.5",
         u"homebrew, update 2.5, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s)},
        {"the main tap named", u"homebrew/cask"_s, true, "2.4", "2.5",
         u"homebrew, update 2.5, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s)},
        {"another tap's cask: brew's version, full token", u"someone/extra"_s, true, "2.4", "2.5",
         u"homebrew, update 2.4, token someone/extra/tool"_s},
        {"stale catalogue: brew's version", std::nullopt, false, "2.4", "2.5", u"homebrew, update 2.4, token tool"_s},
        // The download stays the catalogue's: the installed cask names none of its own.
        {"brew ahead of the catalogue", std::nullopt, true, "2.6", "2.5",
         u"homebrew, update 2.6, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s)},
        {"nothing outdated, catalogue newer", std::nullopt, true, nullptr, "2.5",
         u"homebrew, update 2.5, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s)},
        {"nothing newer anywhere", std::nullopt, true, nullptr, "2.3", u"homebrew"_s},
    };
    for (const auto &c : cases) {
        context.catalog = {};
        context.catalog.isFresh = c.fresh;
        file(context.catalog, toolEntry(QString::fromUtf8(c.catalogueVersion)));
        installTool(c.tap, c.outdatedTo);
        EXPECT_EQ(describe(step(test::installedApp(u"Tool"_s, u"2.3"_s))), c.expected) << c.label;
    }
}

TEST_F(HomebrewStepTest, UncomparableCaskVersionIsNewerOnlyWhenBrewSaysOutdatedAndTheAppDoesNotUpdateItself)
{
    context.brewInstalled = true;
    const struct {
        const char *label;
        bool outdated;
        std::optional<bool> autoUpdates;
        QString expected;
    } cases[] = {
        {"outdated", true, std::nullopt, u"homebrew, update latest, token tool"_s},
        {"not outdated", false, std::nullopt, u"homebrew"_s},
        {"outdated but updates itself", true, true, u"homebrew"_s},
    };
    for (const auto &c : cases) {
        InstalledCask cask = toolCask(u"latest"_s);
        cask.autoUpdates = c.autoUpdates;
        context.installedCasks = {{cask}, true};
        context.outdatedCasks.clear();
        if (c.outdated)
            context.outdatedCasks.insert(u"tool"_s, OutdatedCask{u"tool"_s, u"latest"_s, u"latest"_s});
        EXPECT_EQ(describe(step(test::installedApp(u"Tool"_s, u"2.3"_s))), c.expected) << c.label;
    }
}

TEST_F(HomebrewStepTest, MinimumMacOSBlocksOnlyTheCataloguesOwnVersion)
{
    context.macOS = {13, 4, 0};
    Entry entry = toolEntry(u"2.5"_s);
    entry.minimumMacOS = u"14.0"_s;
    file(context.catalog, entry);
    const InstalledApp app = test::installedApp(u"Tool"_s, u"2.3"_s);

    // The installed cask reports the catalogue's version: blocked.
    context.installedCasks = {{toolCask(u"2.3"_s)}, true};
    EXPECT_EQ(describe(step(app)), u"homebrew, blocked 2.5 needs 14.0"_s);
    // brew reports a version the catalogue does not describe: offered.
    context.outdatedCasks.insert(u"tool"_s, OutdatedCask{u"tool"_s, u"2.3"_s, u"2.6"_s});
    EXPECT_EQ(describe(step(app)), u"homebrew, update 2.6, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s));
    // A catalogue cask no installed cask matches is tested against the catalogue entry.
    context.outdatedCasks.clear();
    context.installedCasks = {{}, true};
    EXPECT_EQ(describe(step(app)), u"homebrew, blocked 2.5 needs 14.0"_s);
    // A Mac that runs the minimum gets the update.
    context.macOS = {14, 0, 0};
    EXPECT_EQ(describe(step(app)), u"homebrew, update 2.5, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s)
                                       + u", sha256 5ca1ab1e"_s);
}

TEST_F(HomebrewStepTest, InstalledInstallerCaskGoesThroughTheCataloguesOwnOffer)
{
    Entry scripted = toolEntry(u"2.5"_s);
    scripted.placesApp = false;
    scripted.installerScript = CaskInstaller::script;
    Entry selfUpdating = toolEntry(u"2.5"_s);
    selfUpdating.placesApp = false;
    selfUpdating.autoUpdates = true;
    Entry current = selfUpdating;
    current.version = u"2.3"_s;

    const struct {
        const char *label;
        Entry entry;
        std::optional<QString> tap;
        const char *outdatedTo; // null: brew lists nothing outdated
        QString expected;
    } cases[] = {
        {"installer script brew runs", scripted, std::nullopt, nullptr,
         u"homebrew, update 2.5, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s) + u", script"_s},
        // The catalogue describes the main tap's cask of that name; brew must upgrade the one
        // it installed.
        {"another tap's installer cask", scripted, u"someone/extra"_s, "2.4",
         u"homebrew, update 2.4, token someone/extra/tool, download "_s + downloadText(u"Tool-2.5.dmg"_s)
             + u", script"_s},
        {"self-updating without a script", selfUpdating, std::nullopt, nullptr,
         u"selfUpdating, update 2.5, page https://tool.example.com/, ownInstaller"_s},
        {"self-updating and current", current, std::nullopt, nullptr, u"selfUpdating"_s},
    };
    for (const auto &c : cases) {
        context.catalog = {};
        context.catalog.isFresh = true;
        file(context.catalog, c.entry);
        installTool(c.tap, c.outdatedTo);
        EXPECT_EQ(describe(step(test::installedApp(u"Tool"_s, u"2.3"_s))), c.expected) << c.label;
    }
}

TEST_F(HomebrewStepTest, OutdatedCaskFoundThroughTheCatalogueOffersBrewsVersion)
{
    file(context.catalog, toolEntry(u"2.5"_s));
    const InstalledApp app = test::installedApp(u"Tool"_s, u"2.3"_s);
    const struct {
        const char *current;
        QString expected;
    } cases[] = {
        {"2.4", u"homebrew, update 2.4, token tool, download "_s + downloadText(u"Tool-2.5.dmg"_s)},
        {"2.3", u"homebrew"_s},
        {"2023.9", u"homebrew"_s},
    };
    for (const auto &c : cases) {
        context.outdatedCasks = {{u"tool"_s, OutdatedCask{u"tool"_s, u"2.3"_s, QString::fromUtf8(c.current)}}};
        EXPECT_EQ(describe(step(app)), c.expected) << c.current;
    }
}

TEST_F(HomebrewStepTest, CatalogueCaskDependsOnFreshnessAndWhatBrewHolds)
{
    // Not the token the app's name suggests, so no installed cask matches the app by name.
    const Entry entry = toolEntry(u"2.5"_s, u"tool-app"_s);
    InstalledCask held;
    held.token = u"tool-app"_s;
    held.fullToken = u"tool-app"_s;
    held.appNames = {u"Tool Helper.app"_s};
    Entry closed = entry;
    closed.installable = false;
    Entry current = entry;
    current.version = u"2.3"_s;
    Entry otherNumbering = entry;
    otherNumbering.version = u"2023.5"_s;
    const QString offer =
        u"homebrew, update 2.5, token tool-app, download "_s + downloadText(u"Tool-2.5.dmg"_s) + u", sha256 5ca1ab1e"_s;

    const struct {
        const char *label;
        Entry entry;
        bool fresh;
        LocalBrewScanner::InstalledCasks installed;
        const char *installedVersion;
        QString expected;
    } cases[] = {
        {"fresh, brew does not hold it", entry, true, {{}, true}, "2.3", offer},
        {"listing failed counts as not held", entry, true, {{held}, false}, "2.3", offer},
        {"brew holds it", entry, true, {{held}, true}, "2.3", u"homebrew"_s},
        {"stale catalogue", entry, false, {{}, true}, "2.3", u"homebrew, failed"_s},
        {"not newer", current, true, {{}, true}, "2.3", u"homebrew"_s},
        {"not installable",
         closed,
         true,
         {{}, true},
         "2.3",
         u"homebrew, update 2.5, page https://tool.example.com/, sha256 5ca1ab1e"_s},
        {"placeholder version, other name", entry, true, {{}, true}, "1.0", u"passes"_s},
        {"another numbering", otherNumbering, true, {{}, true}, "2.3", u"passes"_s},
    };
    for (const auto &c : cases) {
        context.catalog = {};
        context.catalog.isFresh = c.fresh;
        file(context.catalog, c.entry);
        context.installedCasks = c.installed;
        InstalledApp app = test::installedApp(u"Tool"_s, QString::fromUtf8(c.installedVersion));
        if (QString::fromUtf8(c.label).startsWith(u"placeholder"))
            app.name = u"Tool Lite"_s;
        EXPECT_EQ(describe(step(app)), c.expected) << c.label;
    }
}

TEST_F(HomebrewStepTest, InstallerCaskFoundByIdentifierAndLocation)
{
    Entry entry = toolEntry(u"2.5"_s, u"tool-suite"_s);
    entry.appFiles.clear();
    entry.placesApp = false;
    Entry asAdmin = entry;
    asAdmin.installerScript = CaskInstaller::scriptAsAdmin;
    Entry selfUpdating = entry;
    selfUpdating.autoUpdates = true;
    InstalledCask suite;
    suite.token = u"tool-suite"_s;
    suite.fullToken = u"tool-suite"_s;
    suite.appNames = {u"Suite.app"_s};

    const struct {
        const char *label;
        Entry entry;
        LocalBrewScanner::InstalledCasks installed;
        QString expected;
    } cases[] = {
        {"no script: the vendor's page",
         entry,
         {{}, true},
         u"homebrew, update 2.5, page https://tool.example.com/, ownInstaller"_s},
        {"self-updating",
         selfUpdating,
         {{}, true},
         u"selfUpdating, update 2.5, page https://tool.example.com/, ownInstaller"_s},
        {"script brew would take over",
         asAdmin,
         {{}, true},
         u"homebrew, update 2.5, token tool-suite, download "_s + downloadText(u"Tool-2.5.dmg"_s)
             + u", scriptAsAdmin, takes over"_s},
        {"script brew holds",
         asAdmin,
         {{suite}, true},
         u"homebrew, update 2.5, token tool-suite, download "_s + downloadText(u"Tool-2.5.dmg"_s)
             + u", scriptAsAdmin"_s},
        {"script, brew unknown: the vendor's page",
         asAdmin,
         {{suite}, false},
         u"homebrew, update 2.5, page https://tool.example.com/, ownInstaller"_s},
    };
    for (const auto &c : cases) {
        context.catalog = {};
        context.catalog.isFresh = true;
        file(context.catalog, c.entry);
        context.installedCasks = c.installed;
        EXPECT_EQ(describe(step(test::installedApp(u"Tool"_s, u"2.3"_s))), c.expected) << c.label;
    }
}

TEST_F(HomebrewStepTest, ReceiptLeadsToTheCaskOfItsPackage)
{
    // Only the receipt's package names this cask; the app itself points nowhere.
    Entry entry = toolEntry(u"2.5"_s, u"toolpkg"_s);
    entry.bundleIDs = {u"com.vendor.toolpkg"_s};
    entry.appFiles = {u"Tool Installer Result.app"_s};
    InstalledCask held;
    held.token = u"toolpkg"_s;
    held.fullToken = u"toolpkg"_s;
    const QString offer =
        u"homebrew, update 2.5, token toolpkg, download "_s + downloadText(u"Tool-2.5.dmg"_s) + u", receipt"_s;

    const struct {
        const char *label;
        UpdateSource source;
        bool fresh;
        LocalBrewScanner::InstalledCasks installed;
        const char *installedVersion;
        const char *receiptVersion;
        QString expected;
    } cases[] = {
        {"fresh", UpdateSource::unknown, true, {{}, true}, "2.3", "2.3", offer},
        {"stale", UpdateSource::unknown, false, {{}, true}, "2.3", "2.3", u"homebrew, failed, receipt"_s},
        {"brew holds it", UpdateSource::unknown, true, {{held}, true}, "2.3", "2.3", u"homebrew, receipt"_s},
        {"listing failed", UpdateSource::unknown, true, {{held}, false}, "2.3", "2.3", offer},
        {"app numbering differs, receipt's does not", UpdateSource::unknown, true, {{}, true}, "2023.1", "2.3", offer},
        {"placeholder receipt", UpdateSource::unknown, true, {{}, true}, "2023.1", "1.0", u"homebrew, receipt"_s},
        {"receipt current", UpdateSource::unknown, true, {{}, true}, "2023.1", "2.5", u"homebrew, receipt"_s},
        {"app with a known source", UpdateSource::sparkle, true, {{}, true}, "2.3", "2.3", u"passes"_s},
    };
    for (const auto &c : cases) {
        context.catalog = {};
        context.catalog.isFresh = c.fresh;
        file(context.catalog, entry);
        context.installedCasks = c.installed;
        InstalledApp app = test::installedApp(u"Tool"_s, QString::fromUtf8(c.installedVersion));
        app.source = c.source;
        context.receipts = {{app.bundleIdentifier, {u"com.vendor.toolpkg"_s, QString::fromUtf8(c.receiptVersion)}}};
        EXPECT_EQ(describe(step(app)), c.expected) << c.label;
    }
    // The receipt is looked up by the identifier exactly as the app reports it.
    InstalledApp app = test::installedApp(u"Tool"_s, u"2.3"_s);
    context.receipts = {{app.bundleIdentifier.toLower(), {u"com.vendor.toolpkg"_s, u"2.3"_s}}};
    EXPECT_EQ(describe(step(app)), u"passes"_s);
}

TEST_F(HomebrewStepTest, StepIsSkippedWithoutHomebrewOrForAPrereleaseAheadOfItsCask)
{
    Entry entry = toolEntry(u"2.9"_s);
    entry.autoUpdates = true;
    file(context.catalog, entry);
    context.installedCasks = {{toolCask(u"2.9"_s)}, true};
    const InstalledApp beta = test::installedApp(u"Tool"_s, u"3.0-beta2"_s);
    const InstalledApp stable = test::installedApp(u"Tool"_s, u"2.8"_s);

    EXPECT_EQ(describe(step(stable, toolCask(u"2.9"_s))),
              u"homebrew, update 2.9, token tool, download "_s + downloadText(u"Tool-2.9.dmg"_s));
    harness.checker.followBetaChannels = true;
    EXPECT_EQ(describe(step(beta, toolCask(u"2.9"_s))), u"passes"_s);
    // Without a local cask the flag cannot be raised, and the cask decides.
    EXPECT_EQ(describe(step(beta)), u"homebrew"_s);
    harness.checker.followBetaChannels = false;
    harness.checker.checkHomebrew = false;
    EXPECT_EQ(describe(step(stable, toolCask(u"2.9"_s))), u"passes"_s);
}

TEST_F(HomebrewStepTest, NothingKnownPassesTheCheckOn)
{
    const InstalledApp app = test::installedApp(u"Tool"_s, u"2.3"_s);
    EXPECT_EQ(describe(step(app)), u"passes"_s);
    context.catalog.isFresh = false;
    context.receipts = {{app.bundleIdentifier, {u"com.vendor.unknown"_s, u"2.3"_s}}};
    EXPECT_EQ(describe(step(app)), u"passes"_s);
}

TEST_F(HomebrewStepTest, CandidateFromAnUnsignedCopyIsFinishedAsManual)
{
    file(context.catalog, toolEntry(u"2.5"_s));
    const InstalledApp app = test::installedApp(u"Tool"_s, u"2.3"_s, std::nullopt, test::Seal::none);
    EXPECT_EQ(describe(step(app)), u"homebrew, update 2.5, page "_s + downloadText(u"Tool-2.5.dmg"_s)
                                       + u", noDeveloperSignature, unsigned"_s);
}
