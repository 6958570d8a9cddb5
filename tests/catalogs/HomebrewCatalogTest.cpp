#include "catalogs/HomebrewCatalog.h"
#include "catalogs/CaskIndex.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

using MacOS = HomebrewCatalog::MacOSVersion;

HomebrewCatalog buildFrom(const char *json, MacOS macOS = {14, 6, 1}, bool appleSilicon = true,
                          std::optional<QSet<QString>> relevant = std::nullopt)
{
    return HomebrewCatalog::build(QByteArrayView(json), relevant, macOS, appleSilicon);
}

QString versionOf(const HomebrewCatalog &catalog, const char *token)
{
    return catalog.byToken.value(QString::fromUtf8(token)).version;
}

const char variationIndex[] = R"([{
  "token": "painter", "version": "3.0", "url": "https://painter.example.org/base.dmg",
  "sha256": "no_check",
  "depends_on": {"macos": {">=": ["12"]}},
  "artifacts": [{"app": ["Painter.app"]}],
  "variations": {
    "arm64_sonoma": {"version": "3.1", "url": "https://painter.example.org/arm.dmg",
                     "sha256": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
                     "depends_on": {"macos": {">=": ["14.2"]}}},
    "sonoma": {"version": "latest", "url": "https://painter.example.org/intel.dmg"},
    "arm64_tahoe": {"version": "4.0", "url": "https://painter.example.org/tahoe.dmg",
                    "depends_on": {"macos": {">=": ["26"]}}}
  }
}])";

} // namespace

TEST(HomebrewCatalog, NamesEachMacOSMajorVersion)
{
    const struct {
        int major;
        const char *name; // none: no variation is for it
    } cases[] = {
        {10, nullptr}, {11, "big_sur"}, {12, "monterey"}, {13, "ventura"},     {14, "sonoma"}, {15, "sequoia"},
        {16, nullptr}, {25, nullptr},   {26, "tahoe"},    {27, "golden_gate"}, {28, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.major);
        if (!c.name) {
            EXPECT_EQ(HomebrewCatalog::macOSName(c.major), std::nullopt);
            EXPECT_TRUE(HomebrewCatalog::variationKeys(c.major, true).isEmpty());
            EXPECT_TRUE(HomebrewCatalog::variationKeys(c.major, false).isEmpty());
            continue;
        }
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(HomebrewCatalog::macOSName(c.major), name);
        EXPECT_EQ(HomebrewCatalog::variationKeys(c.major, true), QStringList{QStringLiteral("arm64_") + name});
        EXPECT_EQ(HomebrewCatalog::variationKeys(c.major, false), QStringList{name});
    }
}

TEST(HomebrewCatalog, ChoosesVariationByMacOSNameAndProcessor)
{
    struct Case {
        MacOS macOS;
        bool appleSilicon;
        const char *version;
        const char *url;
        std::optional<QString> sha256;
        const char *minimum;
    } const cases[] = {
        {{14, 6, 1}, true, "3.1", "https://painter.example.org/arm.dmg", QString(64, u'a'), "14.2"},
        // "latest" in a variation keeps the cask's version but not its address.
        {{14, 0, 0}, false, "3.0", "https://painter.example.org/intel.dmg", std::nullopt, "12"},
        {{16, 0, 0}, true, "3.0", "https://painter.example.org/base.dmg", std::nullopt, "12"},
        {{26, 1, 0}, true, "4.0", "https://painter.example.org/tahoe.dmg", std::nullopt, "26"},
        // No Intel variation for it: the cask as a whole.
        {{26, 1, 0}, false, "3.0", "https://painter.example.org/base.dmg", std::nullopt, "12"},
        {{28, 1, 0}, false, "3.0", "https://painter.example.org/base.dmg", std::nullopt, "12"},
    };
    for (const Case &c : cases) {
        const HomebrewCatalog catalog = buildFrom(variationIndex, c.macOS, c.appleSilicon);
        ASSERT_TRUE(catalog.isReadable);
        EXPECT_FALSE(catalog.isFresh);
        const HomebrewCatalog::Entry entry = catalog.byToken.value(QStringLiteral("painter"));
        EXPECT_EQ(entry.version, QString::fromUtf8(c.version)) << c.macOS.major;
        EXPECT_EQ(entry.downloadURL, QUrl(QString::fromUtf8(c.url))) << c.macOS.major;
        EXPECT_EQ(entry.sha256, c.sha256) << c.macOS.major;
        EXPECT_EQ(entry.minimumMacOS, QString::fromUtf8(c.minimum)) << c.macOS.major;
    }
}

TEST(HomebrewCatalog, LeavesOutCasksWithoutUsableVersion)
{
    const HomebrewCatalog catalog = buildFrom(R"([
      {"token": "always-latest", "version": "latest", "artifacts": [{"app": ["Always.app"]}]},
      {"token": "capital", "version": "Latest", "artifacts": [{"app": ["Capital.app"]}]},
      {"token": "empty", "version": "", "artifacts": [{"app": ["Empty.app"]}]},
      {"token": "missing", "artifacts": [{"app": ["Missing.app"]}]}
    ])");
    EXPECT_EQ(catalog.byToken.keys(), QStringList{QStringLiteral("capital")});
    EXPECT_EQ(catalog.byAppFile.keys(), QStringList{QStringLiteral("capital.app")});
    EXPECT_EQ(versionOf(catalog, "capital"), QStringLiteral("Latest"));
}

TEST(HomebrewCatalog, UnreadableDocumentGivesEmptyCatalogue)
{
    for (const char *bytes : {"not json", "{\"token\": \"a\"}", "[{\"version\": \"1.0\"}]", "[{\"token\": 3}]"}) {
        const HomebrewCatalog catalog = buildFrom(bytes);
        EXPECT_FALSE(catalog.isReadable) << bytes;
        EXPECT_TRUE(catalog.byToken.isEmpty()) << bytes;
    }
    EXPECT_TRUE(buildFrom("[]").isReadable);

    // A document, or a decoded index, whose reading the limit cut short is as unreadable.
    const QByteArray one = R"([{"token":"a","version":"1"}])";
    EXPECT_FALSE(
        HomebrewCatalog::build(QByteArrayView(one), std::nullopt, {14, 6, 1}, true, test::cancelledLimit()).isReadable);
    const std::optional<CaskIndex> index = CaskIndex::decode(one);
    ASSERT_TRUE(index);
    EXPECT_FALSE(HomebrewCatalog::build(*index, std::nullopt, {14, 6, 1}, true, test::cancelledLimit()).isReadable);
    EXPECT_TRUE(HomebrewCatalog::build(*index, std::nullopt, {14, 6, 1}, true, test::deadlineIn(1h)).isReadable);
}

TEST(HomebrewCatalog, SortsRetiredCasksByReason)
{
    const HomebrewCatalog catalog = buildFrom(R"([
      {"token": "gone", "version": "1.0", "deprecated": true, "deprecation_reason": "discontinued",
       "artifacts": [{"app": ["Gone.app"]}, {"zap": {"trash": ["~/Library/Preferences/com.gone.app.plist"]}}]},
      {"token": "unsigned-tool", "version": "2.0", "deprecated": true, "disable_reason": "Fails_Gatekeeper_Check",
       "artifacts": [{"app": ["Tool.app"]}]},
      {"token": "blocked-tool", "version": "2.0", "disabled": true, "disable_reason": "unsigned",
       "artifacts": [{"app": ["Blocked.app"]}]},
      {"token": "silent", "version": "1.0", "disabled": true,
       "artifacts": [{"app": ["Silent.app"]}, {"uninstall": {"quit": "com.silent.app"}}]}
    ])");
    EXPECT_FALSE(catalog.byToken.contains(QStringLiteral("gone")));
    EXPECT_EQ(catalog.retiredByAppFile.value(QStringLiteral("gone.app")),
              (HomebrewRetirement{QStringLiteral("gone"), QStringLiteral("discontinued")}));
    EXPECT_EQ(catalog.retiredByBundleID.value(QStringLiteral("com.gone.app")).token, QStringLiteral("gone"));

    ASSERT_TRUE(catalog.byToken.contains(QStringLiteral("unsigned-tool")));
    EXPECT_TRUE(catalog.byToken.value(QStringLiteral("unsigned-tool")).installable);
    EXPECT_EQ(catalog.retiredByAppFile.value(QStringLiteral("tool.app")).reason,
              QStringLiteral("fails_gatekeeper_check"));
    ASSERT_TRUE(catalog.byToken.contains(QStringLiteral("blocked-tool")));
    EXPECT_FALSE(catalog.byToken.value(QStringLiteral("blocked-tool")).installable);

    // Without any reason the cask is not even a retirement.
    EXPECT_FALSE(catalog.byToken.contains(QStringLiteral("silent")));
    EXPECT_FALSE(catalog.byAppFile.contains(QStringLiteral("silent.app")));
    EXPECT_FALSE(catalog.byBundleID.contains(QStringLiteral("com.silent.app")));
    EXPECT_FALSE(catalog.retiredByAppFile.contains(QStringLiteral("silent.app")));
    EXPECT_FALSE(catalog.retiredByBundleID.contains(QStringLiteral("com.silent.app")));
}

TEST(HomebrewCatalog, CaskWithoutAPlainHttpsDownloadIsNotInstallable)
{
    const struct {
        const char *url;
        bool installable;
    } cases[] = {
        {"https://tool.example.org/Tool-2.0.dmg", true},
        {"HTTPS://tool.example.org/Tool-2.0.dmg", true},
        {"file:///etc/passwd", false},
        {"file://tool.example.org/Tool-2.0.dmg", false},
        {"http://tool.example.org/Tool-2.0.dmg", false},
        {"ftp://tool.example.org/Tool-2.0.dmg", false},
        {"https:///Tool-2.0.dmg", false},
        {"https://me@tool.example.org/Tool-2.0.dmg", false},
        {"https://me:secret@tool.example.org/Tool-2.0.dmg", false},
        {"https://tool.example.org@evil.example/Tool-2.0.dmg", false},
        {"not a url", false},
    };
    for (const auto &c : cases) {
        const QByteArray index =
            R"([{"token": "tool", "version": "2.0", "url": ")" + QByteArray(c.url)
            + R"(", "homepage": "https://tool.example.org/", "artifacts": [{"app": ["Tool.app"]}]}])";
        const HomebrewCatalog catalog = HomebrewCatalog::build(QByteArrayView(index), std::nullopt, {14, 6, 1}, true);
        ASSERT_TRUE(catalog.byToken.contains(QStringLiteral("tool"))) << c.url;
        const HomebrewCatalog::Entry entry = catalog.byToken.value(QStringLiteral("tool"));
        EXPECT_EQ(entry.installable, c.installable) << c.url;
        EXPECT_EQ(entry.downloadURL.has_value(), c.installable) << c.url;
        // Still found for the app it names, to be shown rather than installed.
        EXPECT_TRUE(catalog.byAppFile.contains(QStringLiteral("tool.app"))) << c.url;
    }
}

TEST(HomebrewCatalog, SettlesCasksClaimingOneApp)
{
    const HomebrewCatalog catalog = buildFrom(R"([
      {"token": "editor@beta", "version": "2.0b1", "artifacts": [{"app": ["Editor.app"]}]},
      {"token": "editor", "version": "1.9", "artifacts": [{"app": ["Editor.app"]},
        {"uninstall": {"quit": "com.editor.Editor"}}]},
      {"token": "editor-nightly", "version": "3.0", "artifacts": [{"uninstall": {"quit": "com.editor.Editor"}}]},
      {"token": "viewer-one", "version": "1", "artifacts": [{"app": ["Viewer.app"]}]},
      {"token": "viewer-two", "version": "1", "artifacts": [{"app": ["viewer.app"]}]},
      {"token": "old-one", "version": "1", "disabled": true, "disable_reason": "unsigned",
       "artifacts": [{"app": ["Old.app"]}]},
      {"token": "old-two", "version": "1", "disabled": true, "disable_reason": "unsigned",
       "artifacts": [{"app": ["Old.app"]}]}
    ])");
    EXPECT_EQ(catalog.byAppFile.value(QStringLiteral("editor.app")).token, QStringLiteral("editor"));
    EXPECT_FALSE(catalog.ambiguousAppFiles.contains(QStringLiteral("editor.app")));
    // Two plain tokens behind one identifier cannot be told apart, and identifiers have no
    // ambiguous set.
    EXPECT_FALSE(catalog.byBundleID.contains(QStringLiteral("com.editor.editor")));

    EXPECT_FALSE(catalog.byAppFile.contains(QStringLiteral("viewer.app")));
    EXPECT_TRUE(catalog.ambiguousAppFiles.contains(QStringLiteral("viewer.app")));
    EXPECT_TRUE(catalog.liveAmbiguousAppFiles.contains(QStringLiteral("viewer.app")));
    EXPECT_TRUE(catalog.ambiguousAppFiles.contains(QStringLiteral("old.app")));
    EXPECT_FALSE(catalog.liveAmbiguousAppFiles.contains(QStringLiteral("old.app")));
}

TEST(HomebrewCatalog, PicksOneEntryPerKey)
{
    auto entry = [](const char *token, const char *version = "1") {
        HomebrewCatalog::Entry e;
        e.token = QString::fromUtf8(token);
        e.version = QString::fromUtf8(version);
        return e;
    };
    EXPECT_EQ(HomebrewCatalog::pickEntry({entry("a@2"), entry("a")})->token, QStringLiteral("a"));
    EXPECT_EQ(HomebrewCatalog::pickEntry({entry("a@2")})->token, QStringLiteral("a@2"));
    EXPECT_EQ(HomebrewCatalog::pickEntry({entry("A", "1"), entry("a", "2")})->version, QStringLiteral("2"));
    EXPECT_EQ(HomebrewCatalog::pickEntry({entry("a@1"), entry("a@2")}), std::nullopt);
    EXPECT_EQ(HomebrewCatalog::pickEntry({entry("a"), entry("b"), entry("c@1")}), std::nullopt);
    EXPECT_EQ(HomebrewCatalog::pickEntry({}), std::nullopt);
}

TEST(HomebrewCatalog, OwnerOfAClaimedAppDoesNotDependOnTheOrderOfItsClaims)
{
    struct Claim {
        const char *token;
        const char *version;
        bool disabled = false;
    };
    struct Case {
        std::vector<Claim> claims;
        // Token and version of the owner of both the app and the identifier; none when ambiguous.
        const char *owner;
        const char *version;
        bool liveAmbiguous = false;
    } const cases[] = {
        {{{"tool", "1"}}, "tool", "1"},
        {{{"tool@beta", "2"}, {"tool", "1"}}, "tool", "1"},
        {{{"tool", "1"}, {"tool@beta", "2"}}, "tool", "1"},
        {{{"tool@beta", "2"}}, "tool@beta", "2"},
        // A token claiming again counts once, with its later entry, whatever its letter case.
        {{{"Tool", "1"}, {"tool@beta", "2"}, {"tool", "3"}}, "tool", "3"},
        {{{"tool", "1"}, {"other", "2"}}, nullptr, nullptr, true},
        {{{"tool", "1"}, {"other", "2"}, {"tool", "3"}}, nullptr, nullptr, true},
        {{{"tool@1", "1"}, {"tool@2", "2"}}, nullptr, nullptr, true},
        {{{"old", "1", true}, {"older", "1", true}}, nullptr, nullptr, false},
        {{{"old", "1", true}, {"tool", "1"}}, nullptr, nullptr, true},
    };
    for (const Case &c : cases) {
        QByteArray index = "[";
        QByteArray claimants;
        for (const Claim &claim : c.claims) {
            if (index.size() > 1)
                index += ',';
            index += R"({"token":")" + QByteArray(claim.token) + R"(","version":")" + claim.version + '"';
            if (claim.disabled)
                index += R"(,"disabled":true,"disable_reason":"unsigned")";
            index += R"(,"artifacts":[{"app":["Shared.app"]},{"uninstall":{"quit":"com.shared.app"}}]})";
            claimants += QByteArray(claim.token) + ' ';
        }
        index += ']';
        const HomebrewCatalog catalog = HomebrewCatalog::build(QByteArrayView(index), std::nullopt, {14, 6, 1}, true);
        ASSERT_TRUE(catalog.isReadable) << claimants.constData();
        const auto byFile = catalog.byAppFile.constFind(QStringLiteral("shared.app"));
        const auto byID = catalog.byBundleID.constFind(QStringLiteral("com.shared.app"));
        if (!c.owner) {
            EXPECT_EQ(byFile, catalog.byAppFile.cend()) << claimants.constData();
            EXPECT_EQ(byID, catalog.byBundleID.cend()) << claimants.constData();
            EXPECT_TRUE(catalog.ambiguousAppFiles.contains(QStringLiteral("shared.app"))) << claimants.constData();
            EXPECT_EQ(catalog.liveAmbiguousAppFiles.contains(QStringLiteral("shared.app")), c.liveAmbiguous)
                << claimants.constData();
            continue;
        }
        ASSERT_NE(byFile, catalog.byAppFile.cend()) << claimants.constData();
        ASSERT_NE(byID, catalog.byBundleID.cend()) << claimants.constData();
        EXPECT_EQ(byFile->token.toLower(), QString::fromUtf8(c.owner)) << claimants.constData();
        EXPECT_EQ(byFile->version, QString::fromUtf8(c.version)) << claimants.constData();
        EXPECT_EQ(*byID, *byFile) << claimants.constData();
        EXPECT_EQ(catalog.byToken.value(QString::fromUtf8(c.owner)), *byFile) << claimants.constData();
        EXPECT_FALSE(catalog.ambiguousAppFiles.contains(QStringLiteral("shared.app"))) << claimants.constData();
    }
}

TEST(HomebrewCatalog, DropsRetirementClaimedByTwoTokens)
{
    const HomebrewCatalog catalog = buildFrom(R"([
      {"token": "first", "version": "1", "deprecated": true, "deprecation_reason": "discontinued",
       "artifacts": [{"app": ["Shared.app"]}, {"uninstall": {"quit": "com.shared.app"}}]},
      {"token": "second", "version": "1", "deprecated": true, "deprecation_reason": "discontinued",
       "artifacts": [{"app": ["Shared.app"]}, {"zap": ["~/Library/Caches/com.shared.app"]}]}
    ])");
    EXPECT_FALSE(catalog.retiredByBundleID.contains(QStringLiteral("com.shared.app")));
    EXPECT_FALSE(catalog.retiredByAppFile.contains(QStringLiteral("shared.app")));
}

TEST(HomebrewCatalog, FillsEntryFromArtifacts)
{
    const HomebrewCatalog catalog = buildFrom(R"([
      {"token": "Suite", "version": "4.1,410", "name": ["Suite", "The Suite"], "auto_updates": true,
       "homepage": "https://suite.example.net/", "url": "https://dl.suite.example.net/Suite.pkg",
       "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde",
       "depends_on": {"macos": {">=": [], "==": ["13"]}},
       "artifacts": [
         {"installer": [{"script": {"executable": "Install Suite", "sudo": true}}, {"manual": "Open Me.app"}]},
         {"uninstall": [{"quit": "com.suite.Main", "delete": ["/Applications/Suite.APP", "/Library/x.txt"]}]},
         {"zap": {"trash": ["~/Library/Preferences/com.suite.Main.plist", "~/Library/Group Containers/9ABC.com.suite"]}}
       ]},
      {"token": "renamed", "version": "2", "sha256": "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF",
       "artifacts": [{"app": ["Folder/Original.app", {"target": "Nice Name.app"}]}]}
    ])");
    const HomebrewCatalog::Entry suite = catalog.byToken.value(QStringLiteral("suite"));
    EXPECT_EQ(suite.token, QStringLiteral("Suite"));
    EXPECT_EQ(suite.names, (QStringList{QStringLiteral("Suite"), QStringLiteral("The Suite")}));
    EXPECT_TRUE(suite.autoUpdates);
    EXPECT_EQ(suite.homepage, QUrl(QStringLiteral("https://suite.example.net/")));
    EXPECT_EQ(suite.sha256, std::nullopt);       // 63 characters
    EXPECT_EQ(suite.minimumMacOS, std::nullopt); // an empty ">=" list wins over "=="
    EXPECT_FALSE(suite.placesApp);
    EXPECT_EQ(suite.installerScript, CaskInstaller::scriptAsAdmin);
    EXPECT_EQ(suite.bundleIDs, QSet<QString>{QStringLiteral("com.suite.Main")});
    EXPECT_EQ(suite.uninstallAppPaths, QStringList{QStringLiteral("/Applications/Suite.APP")});
    EXPECT_EQ(catalog.byBundleID.value(QStringLiteral("com.suite.main")).token, QStringLiteral("Suite"));

    const HomebrewCatalog::Entry renamed = catalog.byToken.value(QStringLiteral("renamed"));
    EXPECT_TRUE(renamed.placesApp);
    EXPECT_EQ(renamed.installerScript, std::nullopt);
    EXPECT_EQ(renamed.appFiles, QStringList{QStringLiteral("Nice Name.app")});
    EXPECT_EQ(renamed.sha256, QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"));
    // The claim goes by the app as the cask lists it.
    EXPECT_EQ(catalog.byAppFile.value(QStringLiteral("folder/original.app")).token, QStringLiteral("renamed"));
}

TEST(HomebrewCatalog, ReadsMinimumMacOS)
{
    using Map = QMap<QString, QStringList>;
    struct Case {
        std::optional<Map> macos;
        std::optional<QString> minimum;
    } const cases[] = {
        {std::nullopt, std::nullopt},
        {Map{}, std::nullopt},
        {Map{{QStringLiteral(">="), {}}, {QStringLiteral("=="), {QStringLiteral("13")}}}, std::nullopt},
        {Map{{QStringLiteral("=="), {QStringLiteral("14"), QStringLiteral("13")}}}, QStringLiteral("13")},
        {Map{{QStringLiteral(">="), {QStringLiteral("10.15"), QStringLiteral("10.9"), QStringLiteral("11")}}},
         QStringLiteral("10.9")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HomebrewCatalog::minimumMacOS(c.macos), c.minimum);
}

TEST(HomebrewCatalog, FindsBundleIdentifiersInStanzaTexts)
{
    struct Case {
        const char *text;
        const char *identifier;
    } const cases[] = {
        {"com.vendor.App", "com.vendor.App"},
        {"~/Library/Preferences/com.vendor.App.plist", "com.vendor.App"},
        {"~/Library/Saved Application State/com.vendor.App.savedState", "com.vendor.App"},
        {"~/Library/Cookies/com.vendor.App.binarycookies", "com.vendor.App"},
        {"~/Library/Preferences/com.vendor.App.PLIST", "com.vendor.App.PLIST"},
        {"/Applications/Vendor.app", nullptr},
        {"~/Library/Group Containers/9ABCDEF.com.vendor", nullptr},
        {"~/Library/Caches/com.vendor.*", nullptr},
        {"com..vendor", nullptr},
        {"com.vendor name.App", nullptr},
        {"ünï.vendor.App", "ünï.vendor.App"},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QString> expected =
            c.identifier ? std::optional<QString>(QString::fromUtf8(c.identifier)) : std::nullopt;
        EXPECT_EQ(HomebrewCatalog::bundleIDCandidate(QString::fromUtf8(c.text)), expected) << c.text;
    }
}

TEST(HomebrewCatalog, KeepsOnlyRelevantCasks)
{
    const char index[] = R"([
      {"token": "prefs-only", "version": "1", "artifacts": [{"app": ["Unrelated.app"]},
        {"zap": {"trash": "~/Library/Preferences/com.wanted.Thing.plist"}}]},
      {"token": "by-token", "version": "1"},
      {"token": "by-app", "version": "1", "artifacts": [{"app": ["Wanted.app"]}]},
      {"token": "other", "version": "1", "artifacts": [{"app": ["Other.app"]}]},
      {"token": "other-retired", "version": "1", "deprecated": true, "deprecation_reason": "discontinued",
       "artifacts": [{"app": ["Other Retired.app"]}]}
    ])";
    const QSet<QString> relevant{QStringLiteral("com.wanted.thing"), QStringLiteral("by-token"),
                                 QStringLiteral("wanted.app")};
    const HomebrewCatalog catalog = buildFrom(index, {14, 0, 0}, true, relevant);
    EXPECT_EQ(catalog.byToken.keys(),
              (QStringList{QStringLiteral("by-app"), QStringLiteral("by-token"), QStringLiteral("prefs-only")}));
    EXPECT_TRUE(catalog.retiredByAppFile.isEmpty());
    EXPECT_EQ(buildFrom(index, {14, 0, 0}, true).byToken.size(), 4);
}
