#include "catalogs/HomebrewCatalog.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

using Entry = HomebrewCatalog::Entry;

const char matchingIndex[] = R"([
  {"token": "vendo-tool", "version": "2.0", "homepage": "https://www.vendo.com/tool",
   "artifacts": [{"app": ["Vendo Tool.app"]}, {"zap": {"trash": "~/Library/Preferences/com.vendo.tool.plist"}}]},
  {"token": "plain", "version": "1.0", "artifacts": [{"app": ["Plain.app"]}]},
  {"token": "my-cool-app", "version": "1.0", "artifacts": [{"uninstall": {"quit": "org.cool.App"}}]},
  {"token": "twin-a", "version": "1.0", "artifacts": [{"app": ["Twin.app"]}, {"uninstall": {"quit": "com.twin.A"}}]},
  {"token": "twin-b", "version": "1.0", "artifacts": [{"app": ["Twin.app"]}, {"uninstall": {"quit": "com.twin.B"}}]},
  {"token": "gone", "version": "1.0", "deprecated": true, "deprecation_reason": "discontinued",
   "artifacts": [{"app": ["Twin.app"]}, {"app": ["Gone.app"]}, {"uninstall": {"quit": "com.gone.Gone"}}]}
])";

HomebrewCatalog matchingCatalog()
{
    return HomebrewCatalog::build(QByteArrayView(matchingIndex), std::nullopt, {14, 6, 1}, true);
}

QUrl appAt(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

Entry scriptCask(std::optional<CaskInstaller> script, bool installable = true)
{
    Entry entry;
    entry.token = QStringLiteral("setup-kit");
    entry.version = QStringLiteral("5.0");
    entry.homepage = QUrl(QStringLiteral("https://kit.example.com/"));
    entry.downloadURL = QUrl(QStringLiteral("https://kit.example.com/Setup.pkg"));
    entry.placesApp = false;
    entry.installerScript = script;
    entry.installable = installable;
    return entry;
}

} // namespace

TEST(CaskMatching, VendorWordNeedsSignedApp)
{
    const HomebrewCatalog catalog = matchingCatalog();
    const QUrl app = appAt(QStringLiteral("/Applications/Vendo Tool.app"));
    const QString name = QStringLiteral("Vendo Tool");
    int asked = 0;
    auto signedApp = [&] {
        ++asked;
        return true;
    };
    auto unsignedApp = [&] {
        ++asked;
        return false;
    };

    EXPECT_EQ(catalog.entryForApp(name, app, QStringLiteral("com.vendo.tool"), unsignedApp)->token,
              QStringLiteral("vendo-tool"));
    EXPECT_EQ(asked, 0); // the shared prefix settles it
    EXPECT_EQ(catalog.entryForApp(name, app, QStringLiteral("io.vendo.Tool"), signedApp)->token,
              QStringLiteral("vendo-tool"));
    EXPECT_EQ(catalog.entryForApp(name, app, QStringLiteral("io.vendo.Tool"), unsignedApp), std::nullopt);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(catalog.entryForApp(name, app, QStringLiteral("io.stranger.Tool"), signedApp), std::nullopt);
    EXPECT_EQ(asked, 2);
    // Without an identifier there is nothing to contradict the file name; a cask without
    // harvested identifiers cannot contradict it either.
    EXPECT_TRUE(catalog.entryForApp(name, app, std::nullopt, unsignedApp).has_value());
    EXPECT_TRUE(catalog
                    .entryForApp(QStringLiteral("Plain"), appAt(QStringLiteral("/Applications/Plain.app")),
                                 QStringLiteral("io.stranger.Plain"), unsignedApp)
                    .has_value());
    // An unsigned test app on this system has no team: the real signing check says no.
    EXPECT_EQ(catalog.entryForApp(name, app, QStringLiteral("io.vendo.Tool")), std::nullopt);
}

TEST(CaskMatching, AmbiguousFileNeedsIdentifier)
{
    const HomebrewCatalog catalog = matchingCatalog();
    const QUrl twin = appAt(QStringLiteral("/Applications/Twin.app"));
    ASSERT_TRUE(catalog.ambiguousAppFiles.contains(QStringLiteral("twin.app")));
    auto never = [] { return false; };
    EXPECT_EQ(catalog.entryForApp(QStringLiteral("Whatever"), twin, QStringLiteral("COM.TWIN.B"), never)->token,
              QStringLiteral("twin-b"));
    EXPECT_EQ(catalog.entryForApp(QStringLiteral("Twin"), twin, std::nullopt, never), std::nullopt);
    EXPECT_EQ(catalog.entryForApp(QStringLiteral("Twin"), twin, QStringLiteral("com.twin.C"), never), std::nullopt);
}

TEST(CaskMatching, GuessesTokenFromName)
{
    EXPECT_EQ(HomebrewCatalog::tokenGuess(QStringLiteral("My Cool_App")), QStringLiteral("my-cool-app"));
    const HomebrewCatalog catalog = matchingCatalog();
    EXPECT_EQ(catalog
                  .entryForApp(QStringLiteral("My Cool_App"), appAt(QStringLiteral("/Applications/Cool.app")),
                               QStringLiteral("org.cool.App"), [] { return false; })
                  ->token,
              QStringLiteral("my-cool-app"));
}

TEST(CaskMatching, SplitsBundleIdentifiers)
{
    struct Case {
        const char *identifier;
        const char *prefix;
        const char *vendor;
    } const cases[] = {
        {"com.Vendo.Tool", "com.vendo", "vendo"}, {"single", "single", nullptr},
        {"com.vendo", "com.vendo", nullptr},      {"com.github.tool", "com.github", nullptr},
        {"com.x.tool", "com.x", nullptr},         {"..com..vendo..tool", "com.vendo", "vendo"},
    };
    for (const Case &c : cases) {
        const QString id = QString::fromUtf8(c.identifier);
        EXPECT_EQ(HomebrewCatalog::bundleIDPrefix(id), QString::fromUtf8(c.prefix)) << c.identifier;
        EXPECT_EQ(HomebrewCatalog::vendorWord(id),
                  c.vendor ? std::optional<QString>(QString::fromUtf8(c.vendor)) : std::nullopt)
            << c.identifier;
    }
}

TEST(CaskMatching, NamesVendorsFromHosts)
{
    Entry entry;
    entry.homepage = QUrl(QStringLiteral("https://github.com/Maker/tool"));
    entry.downloadURL = QUrl(QStringLiteral("https://dl.cdn.Vendo.co.uk/files/tool.zip"));
    EXPECT_EQ(entry.vendorNames(),
              (QSet<QString>{QStringLiteral("maker"), QStringLiteral("vendo"), QStringLiteral("co")}));
    entry.homepage = QUrl(QStringLiteral("https://raw.githubusercontent.com/owner/repo/main/x"));
    entry.downloadURL = QUrl(QStringLiteral("file:///nohost"));
    EXPECT_EQ(entry.vendorNames(), QSet<QString>{QStringLiteral("owner")});
    EXPECT_EQ(HomebrewCatalog::lettersOnly(QStringLiteral("Über-App 2.0!")), QStringLiteral("ÜberApp"));
}

TEST(CaskMatching, MatchesAppNames)
{
    Entry entry;
    entry.version = QStringLiteral("2.3.1");
    EXPECT_TRUE(entry.matchesAppName(QStringLiteral("Anything.app"), std::nullopt));
    entry.appFiles = {QStringLiteral("Foo.app")};
    EXPECT_TRUE(entry.matchesAppName(QStringLiteral("FOO.APP"), std::nullopt));
    EXPECT_FALSE(entry.matchesAppName(QStringLiteral("Bar.app"), std::nullopt));
    // Same letters: the numbers must agree.
    EXPECT_TRUE(entry.matchesAppName(QStringLiteral("Foo 2.3.app"), QStringLiteral("2.3.1")));
    entry.appFiles = {QStringLiteral("Studio 5.app")};
    EXPECT_FALSE(entry.matchesAppName(QStringLiteral("Studio 4.app"), QStringLiteral("4.2")));
}

TEST(CaskMatching, FitsInstallerLocation)
{
    Entry entry;
    EXPECT_TRUE(entry.fitsLocation(appAt(QStringLiteral("/Applications/Kit.app"))));
    EXPECT_FALSE(entry.fitsLocation(appAt(QStringLiteral("/Applications/Host.app/Contents/Helpers/Kit.app"))));
    EXPECT_FALSE(entry.fitsLocation(appAt(QStringLiteral("/Library/Kit.PrefPane/Kit.app"))));

    entry.uninstallAppPaths = {QStringLiteral("~/Applications/Kit.app"),
                               QStringLiteral("/Applications/Host.app/Kit.app")};
    EXPECT_TRUE(entry.fitsLocation(QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Applications/./KIT.app"))));
    EXPECT_FALSE(entry.fitsLocation(appAt(QStringLiteral("/Applications/Kit.app"))));
    EXPECT_FALSE(entry.fitsLocation(appAt(QStringLiteral("/Applications/Host.app/Kit.app"))));
}

TEST(CaskMatching, FindsInstallerOnlyCaskByIdentifierAndPlace)
{
    const HomebrewCatalog catalog = HomebrewCatalog::build(QByteArrayView(R"([
      {"token": "setup-kit", "version": "5.0", "artifacts": [{"installer": [{"script": "Install"}]},
        {"uninstall": {"quit": "com.kit.Kit", "delete": "/Applications/Kit.app"}}]},
      {"token": "placed", "version": "1.0", "artifacts": [{"app": ["Placed.app"]}, {"uninstall": {"quit": "com.placed.App"}}]}
    ])"),
                                                           std::nullopt, {14, 0, 0}, false);
    EXPECT_EQ(
        catalog.entryForInstalledApp(QStringLiteral("COM.KIT.KIT"), appAt(QStringLiteral("/Applications/Kit.app")))
            ->token,
        QStringLiteral("setup-kit"));
    EXPECT_EQ(catalog.entryForInstalledApp(QStringLiteral("com.kit.Kit"), appAt(QStringLiteral("/Users/a/Kit.app"))),
              std::nullopt);
    EXPECT_EQ(catalog.entryForInstalledApp(QStringLiteral("com.placed.App"),
                                           appAt(QStringLiteral("/Applications/Placed.app"))),
              std::nullopt);
}

TEST(CaskMatching, RetirementOnlyWithoutLiveCask)
{
    const HomebrewCatalog catalog = matchingCatalog();
    // Twin.app is still served by live casks, whatever is recorded under the identifier.
    EXPECT_EQ(catalog.retirement(QStringLiteral("com.gone.Gone"), appAt(QStringLiteral("/Applications/Twin.app"))),
              std::nullopt);
    EXPECT_EQ(
        catalog.retirement(QStringLiteral("com.gone.gone"), appAt(QStringLiteral("/Applications/Other.app")))->token,
        QStringLiteral("gone"));
    EXPECT_EQ(
        catalog.retirement(QStringLiteral("com.unknown.x"), appAt(QStringLiteral("/Applications/Gone.app")))->reason,
        QStringLiteral("discontinued"));
    EXPECT_EQ(catalog.retirement(QStringLiteral("com.vendo.tool"), appAt(QStringLiteral("/Applications/Gone.app"))),
              std::nullopt);
}

TEST(CaskMatching, BlocksReleaseAboveThisMacOS)
{
    Entry entry;
    entry.version = QStringLiteral("3.0,300");
    EXPECT_EQ(entry.blockedByMacOS(10, 0, 0), std::nullopt);
    entry.minimumMacOS = QStringLiteral("15.0");
    EXPECT_EQ(entry.blockedByMacOS(14, 6, 1), (BlockedUpdate{QStringLiteral("3.0,300"), QStringLiteral("300"),
                                                             BlockedUpdate::MacOS{QStringLiteral("15.0")}}));
    EXPECT_EQ(entry.blockedByMacOS(15, 0, 0), std::nullopt);
    EXPECT_EQ(entry.blockedByMacOS(26, 1, 0), std::nullopt);
}

TEST(CaskMatching, OffersInstallerOnlyUpdate)
{
    const Entry admin = scriptCask(CaskInstaller::scriptAsAdmin);
    const std::optional<AvailableUpdate> registered =
        admin.update(QStringLiteral("5.0,50"), QStringLiteral("4.0"), std::nullopt, true);
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->shortVersion, QStringLiteral("5.0,50"));
    EXPECT_EQ(registered->buildVersion, QStringLiteral("50"));
    EXPECT_EQ(registered->via, UpdateSource::homebrew);
    EXPECT_EQ(registered->homebrewToken, QStringLiteral("setup-kit"));
    EXPECT_EQ(registered->downloadURL, QUrl(QStringLiteral("https://kit.example.com/Setup.pkg")));
    EXPECT_EQ(registered->caskInstaller, CaskInstaller::scriptAsAdmin);
    EXPECT_EQ(registered->takesOverCopy, std::nullopt);
    EXPECT_EQ(registered->manualReason, std::nullopt);

    const std::optional<AvailableUpdate> unlisted =
        scriptCask(CaskInstaller::script).update(QStringLiteral("5.0"), QStringLiteral("4.0"), std::nullopt, false);
    ASSERT_TRUE(unlisted.has_value());
    EXPECT_EQ(unlisted->caskInstaller, CaskInstaller::script);
    EXPECT_EQ(unlisted->takesOverCopy, true);

    // Unknown local state, a cask kept only for a signing reason, or no script: the user runs
    // the vendor's installer.
    const std::optional<AvailableUpdate> manuals[] = {
        scriptCask(CaskInstaller::script)
            .update(QStringLiteral("5.0"), QStringLiteral("4.0"), std::nullopt, std::nullopt),
        scriptCask(CaskInstaller::script, false)
            .update(QStringLiteral("5.0"), QStringLiteral("4.0"), std::nullopt, true),
        scriptCask(std::nullopt).update(QStringLiteral("5.0"), QStringLiteral("4.0"), std::nullopt, true),
    };
    for (const std::optional<AvailableUpdate> &manual : manuals) {
        ASSERT_TRUE(manual.has_value());
        EXPECT_EQ(manual->manualReason, ManualReason::ownInstaller);
        EXPECT_EQ(manual->releaseNotesURL, QUrl(QStringLiteral("https://kit.example.com/")));
        EXPECT_EQ(manual->caskInstaller, std::nullopt);
        EXPECT_EQ(manual->homebrewToken, std::nullopt);
    }

    EXPECT_EQ(
        scriptCask(CaskInstaller::script).update(QStringLiteral("4.0"), QStringLiteral("4.0"), std::nullopt, true),
        std::nullopt);
    Entry placing = scriptCask(CaskInstaller::script);
    placing.placesApp = true;
    EXPECT_EQ(placing.update(QStringLiteral("5.0"), QStringLiteral("4.0"), std::nullopt, true), std::nullopt);
}
