#include "records/AppRecord.h"
#include "records/ByteCountText.h"
#include "records/RecordNotes.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillmoss;

namespace {

AppRecord recordWith(QString installed, std::optional<QString> installedBuild)
{
    AppRecord record;
    record.app.bundleIdentifier = QStringLiteral("com.example.foo");
    record.app.name = QStringLiteral("Foo");
    record.app.shortVersion = std::move(installed);
    record.app.buildVersion = std::move(installedBuild);
    return record;
}

AvailableUpdate offer(QString shortVersion, std::optional<QString> build = std::nullopt)
{
    AvailableUpdate update;
    update.shortVersion = std::move(shortVersion);
    update.buildVersion = std::move(build);
    update.via = UpdateSource::sparkle;
    update.downloadURL = QUrl(QStringLiteral("https://example.com/foo.zip"));
    return update;
}

test::InMemoryUserDefaults appDefaultsIn(const QString &language)
{
    return test::InMemoryUserDefaults({{QStringLiteral("appLanguage"), PropertyValue(language)}});
}

const test::InMemoryUserDefaults noGlobalLanguages({}, UserDefaults::Access::ReadOnly);

} // namespace

TEST(AppRecordTexts, BuildsShowOnlyWhenReleasesDifferByBuild)
{
    struct Case {
        QString installed;
        std::optional<QString> installedBuild;
        std::optional<AvailableUpdate> update;
        bool showsBuilds;
        QString installedText;
        QString updateText;
    } const cases[] = {
        {"1.4", QStringLiteral("100"), offer("1.4", QStringLiteral("101")), true, "1.4 (100)", "1.4 (101)"},
        {"1.4", QStringLiteral("100"), offer("1.5", QStringLiteral("101")), false, "1.4", "1.5"},
        {"1.4", QStringLiteral("100"), offer("1.4", QStringLiteral("100")), false, "1.4", "1.4"},
        // Equal once cleaned, and the installed app names no build.
        {"v1.4", std::nullopt, offer("1.4", QStringLiteral("7")), true, "1.4", "1.4 (7)"},
        {"1.4", QStringLiteral("100"), offer("1.4"), false, "1.4", "1.4"},
        {"1.4", QStringLiteral("100"), std::nullopt, false, "1.4", "1.4"},
    };
    for (const auto &c : cases) {
        AppRecord record = recordWith(c.installed, c.installedBuild);
        record.update = c.update;
        SCOPED_TRACE(c.installed.toStdString() + " → " + (c.update ? c.update->shortVersion.toStdString() : "none"));
        EXPECT_EQ(record.showsBuilds(), c.showsBuilds);
        EXPECT_EQ(record.installedVersionText(), c.installedText);
        EXPECT_EQ(record.updateVersionText(), c.updateText);
    }
}

TEST(AppRecordTexts, SizeComesFromTheUpdateAndNeverFallsBackToTheDisk)
{
    struct Case {
        std::optional<qint64> deltaSize;
        std::optional<qint64> downloadSize;
        bool hasUpdate;
        std::optional<QString> expected;
    } const cases[] = {
        {1'500'000, 80'000'000, true, QStringLiteral("1.5 MB")},
        {std::nullopt, 80'000'000, true, QStringLiteral("80 MB")},
        {std::nullopt, std::nullopt, true, std::nullopt},
        {std::nullopt, std::nullopt, false, QStringLiteral("2.35 GB")},
    };
    const auto english = appDefaultsIn(QStringLiteral("en"));
    for (const auto &c : cases) {
        AppRecord record = recordWith(QStringLiteral("1.0"), std::nullopt);
        record.app.sizeOnDisk = 2'345'678'901;
        if (c.hasUpdate) {
            record.update = offer(QStringLiteral("2.0"));
            record.update->deltaSize = c.deltaSize;
            record.update->downloadSize = c.downloadSize;
        }
        EXPECT_EQ(record.sizeText(english, noGlobalLanguages), c.expected);
    }
    AppRecord unknownSize = recordWith(QStringLiteral("1.0"), std::nullopt);
    EXPECT_EQ(unknownSize.sizeText(english, noGlobalLanguages), std::nullopt);
}

TEST(AppRecordTexts, SizeFollowsTheAppLanguageAtEveryCall)
{
    AppRecord record = recordWith(QStringLiteral("1.0"), std::nullopt);
    record.app.sizeOnDisk = 1'500'000;
    test::InMemoryUserDefaults app;
    const test::InMemoryUserDefaults global({{QStringLiteral("AppleLanguages"), PropertyValue::Array{"de-DE"}}},
                                            UserDefaults::Access::ReadOnly);
    EXPECT_EQ(record.sizeText(app, global), QStringLiteral("1,5 MB"));
    app.setString(QStringLiteral("appLanguage"), QStringLiteral("en"));
    EXPECT_EQ(record.sizeText(app, global), QStringLiteral("1.5 MB"));
    app.setString(QStringLiteral("appLanguage"), QStringLiteral("fr"));
    EXPECT_EQ(record.sizeText(app, global), QStringLiteral("1,5 Mo"));
}

TEST(FileByteCount, RoundsPerUnitAndDropsFractionZeros)
{
    struct Case {
        qint64 bytes;
        QString expected;
    } const cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {-1, "-1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 kB"},
        {1499, "1 kB"},
        {1500, "2 kB"},
        {999'499, "999 kB"},
        {999'500, "1 MB"},
        {1'500'000, "1.5 MB"},
        {2'000'000, "2 MB"},
        {2'049'999, "2 MB"},
        // 2.05 has no exact binary form; the rounding must not depend on it.
        {2'050'000, "2.1 MB"},
        {12'345'678, "12.3 MB"},
        {999'999'999, "1 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'500'000'000, "1.5 GB"},
        {3'000'000'000'000, "3 TB"},
        {std::numeric_limits<qint64>::max(), "9.22 EB"},
        {-1'500'000, "-1.5 MB"},
        {std::numeric_limits<qint64>::min(), "-9.22 EB"},
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const auto &c : cases)
        EXPECT_EQ(fileByteCount(c.bytes, english), c.expected) << c.bytes;
    EXPECT_EQ(fileByteCount(1'234'567, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1,2 MB"));
}

TEST(AppRecordTexts, ActionTitleNamesWhatTheButtonDoes)
{
    struct Case {
        const char *what;
        UpdateSource appSource;
        std::optional<AvailableUpdate> update;
        QString expected;
    };
    AvailableUpdate storeElsewhere = offer(QStringLiteral("2.0"));
    storeElsewhere.via = UpdateSource::macAppStore;
    storeElsewhere.downloadURL.reset();
    storeElsewhere.manualReason = ManualReason::ownInstaller;
    AvailableUpdate storeInPlace = storeElsewhere;
    storeInPlace.manualReason.reset();
    storeInPlace.appStoreID = 123456789;
    storeInPlace.storeInPlace = true;
    AvailableUpdate ownInstaller = offer(QStringLiteral("2.0"));
    ownInstaller.manualReason = ManualReason::ownInstaller;
    AvailableUpdate newMajor = offer(QStringLiteral("2.0"));
    newMajor.manualReason = ManualReason::newMajorApp;
    AvailableUpdate unsignedDownload = offer(QStringLiteral("2.0"));
    unsignedDownload.manualReason = ManualReason::noDeveloperSignature;

    const Case cases[] = {
        {"nothing offered", UpdateSource::sparkle, std::nullopt, "Update"},
        {"a plain download", UpdateSource::sparkle, offer(QStringLiteral("2.0")), "Update"},
        {"store, not in place, also manual", UpdateSource::macAppStore, storeElsewhere, "App Store"},
        {"store, in place", UpdateSource::macAppStore, storeInPlace, "Update"},
        {"own installer of a self-updating app", UpdateSource::selfUpdating, ownInstaller, "Open app"},
        {"own installer of another app", UpdateSource::sparkle, ownInstaller, "Open release"},
        {"new major app", UpdateSource::selfUpdating, newMajor, "Download"},
        {"no developer signature", UpdateSource::github, unsignedDownload, "Download"},
    };
    for (const auto &c : cases) {
        AppRecord record = recordWith(QStringLiteral("1.0"), std::nullopt);
        record.app.source = c.appSource;
        record.update = c.update;
        EXPECT_EQ(record.actionTitle(), c.expected) << c.what;
    }
}

namespace {

struct SourceCase {
    const char *what;
    UpdateSource appSource;
    std::optional<QString> appChannel;
    bool fromSetapp;
    std::optional<AvailableUpdate> update;
    QString sourceLabel;
    QString updateSourceLabel;
    bool managed;
};

AvailableUpdate through(UpdateSource via, std::optional<QString> channel = std::nullopt)
{
    AvailableUpdate update = offer(QStringLiteral("2.0"));
    update.via = via;
    update.channel = std::move(channel);
    return update;
}

AvailableUpdate withoutDownload(AvailableUpdate update, std::optional<QString> token = std::nullopt)
{
    update.downloadURL.reset();
    update.homebrewToken = std::move(token);
    return update;
}

AvailableUpdate manual(AvailableUpdate update)
{
    update.manualReason = ManualReason::ownInstaller;
    return update;
}

} // namespace

TEST(AppRecordTexts, SourceLabelsFollowTheUpdateAndTheChannel)
{
    using S = UpdateSource;
    const QString beta = QStringLiteral("beta");
    const std::optional<AvailableUpdate> none;
    const SourceCase cases[] = {
        {"sparkle", S::sparkle, {}, false, none, "Sparkle", "Sparkle", true},
        {"homebrew", S::homebrew, {}, false, none, "Homebrew Cask", "Homebrew Cask", true},
        {"github", S::github, {}, false, none, "GitHub Releases", "GitHub Releases", true},
        {"electron", S::electronFeed, {}, false, none, "Its own updater", "Its own updater", true},
        {"tauri", S::tauriFeed, {}, false, none, "Tauri", "Tauri", true},
        {"store", S::macAppStore, {}, false, none, "App Store", "App Store", false},
        {"self-updating", S::selfUpdating, {}, false, none, "Updates itself", "Updates itself", false},
        {"unknown", S::unknown, {}, false, none, "No update source", "No update source", false},
        // Only a self-updating app is asked whether Setapp manages it.
        {"Setapp, unknown", S::unknown, {}, true, none, "No update source", "No update source", false},
        {"Setapp, self-updating on beta", S::selfUpdating, beta, true, none, "Managed by Setapp", "Managed by Setapp",
         false},
        {"beta app, no update", S::sparkle, beta, false, none, "Sparkle (beta channel)", "Sparkle (beta channel)",
         true},
        {"channel kept as stored", S::sparkle, QStringLiteral("Beta"), false, none, "Sparkle (Beta channel)",
         "Sparkle (Beta channel)", true},
        {"beta app, update without channel", S::github, beta, false, through(S::github),
         "GitHub Releases (beta channel)", "GitHub Releases (beta channel)", true},
        {"beta app, update on stable", S::github, beta, false, through(S::github, QStringLiteral("stable")),
         "GitHub Releases", "GitHub Releases", true},
        {"beta app, update on STABLE", S::github, beta, false, through(S::github, QStringLiteral("STABLE")),
         "GitHub Releases", "GitHub Releases", true},
        {"update's channel wins", S::sparkle, beta, false, through(S::sparkle, QStringLiteral("nightly")),
         "Sparkle (nightly channel)", "Sparkle (nightly channel)", true},
        {"manual store update",
         S::macAppStore,
         {},
         false,
         manual(through(S::macAppStore)),
         "App Store",
         "App Store",
         false},
        {"store update of a cask",
         S::homebrew,
         {},
         false,
         through(S::macAppStore),
         "Homebrew Cask",
         "App Store",
         false},
        {"manual github update",
         S::sparkle,
         {},
         false,
         withoutDownload(through(S::github)),
         "Sparkle",
         "GitHub Releases",
         false},
        {"cask by token",
         S::sparkle,
         {},
         false,
         withoutDownload(through(S::homebrew), QStringLiteral("foo")),
         "Sparkle",
         "Homebrew Cask",
         true},
        {"manual cask", S::sparkle, {}, false, withoutDownload(through(S::homebrew)), "Sparkle", "Sparkle", false},
        {"manual cask on beta", S::tauriFeed, beta, false, manual(through(S::homebrew)), "Tauri (beta channel)",
         "Tauri (beta channel)", false},
        {"electron update of a sparkle app",
         S::sparkle,
         {},
         false,
         through(S::electronFeed),
         "Sparkle",
         "Sparkle",
         true},
        {"sparkle without download",
         S::sparkle,
         {},
         false,
         withoutDownload(through(S::sparkle)),
         "Sparkle",
         "Sparkle",
         true},
        {"manual sparkle update", S::sparkle, {}, false, manual(through(S::sparkle)), "Sparkle", "Sparkle", false},
        {"self-updating offer", S::sparkle, {}, false, through(S::selfUpdating), "Sparkle", "Sparkle", false},
    };
    for (const auto &c : cases) {
        AppRecord record = recordWith(QStringLiteral("1.0"), std::nullopt);
        record.app.source = c.appSource;
        record.app.channel = c.appChannel;
        if (c.fromSetapp)
            record.app.updatedBy = QStringLiteral("Setapp");
        record.update = c.update;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(record.sourceLabel(), c.sourceLabel);
        EXPECT_EQ(record.updateSourceLabel(), c.updateSourceLabel);
        EXPECT_EQ(record.hasManagedSource(), c.managed);
    }
}

TEST(BlockedUpdateText, MessageNamesTheVersionAndWhatItNeeds)
{
    struct Case {
        QString version;
        std::optional<QString> build;
        BlockedUpdate::Reason reason;
        QString expected;
    } const cases[] = {
        {"3.2", std::nullopt, BlockedUpdate::MacOS{"14.0.0"}, "Version 3.2 is out, but it needs macOS 14 or later."},
        {"3.2", std::nullopt, BlockedUpdate::MacOS{"10.15"}, "Version 3.2 is out, but it needs macOS 10.15 or later."},
        {"3.2", std::nullopt, BlockedUpdate::MacOS{"0.0"}, "Version 3.2 is out, but it needs macOS 0 or later."},
        {"v3.2", QStringLiteral("3200"), BlockedUpdate::AppleSilicon{},
         "Version 3.2 is out, but it only runs on Macs with Apple silicon."},
        // Values are put in once; a placeholder inside a value stays text.
        {"%2", std::nullopt, BlockedUpdate::MacOS{"%1"}, "Version %2 is out, but it needs macOS %1 or later."},
    };
    for (const auto &c : cases)
        EXPECT_EQ((BlockedUpdate{c.version, c.build, c.reason}).message(), c.expected);
}

TEST(HomebrewRetirementText, KnownReasonsHaveATagAndASentence)
{
    const QString securityCheck = QStringLiteral(
        "Homebrew no longer installs this app because its download doesn\u2019t pass macOS\u2019s security check. "
        "Get new versions from the developer\u2019s website.");
    struct Case {
        QString reason;
        std::optional<QString> title;
        std::optional<QString> explanation;
    } const cases[] = {
        {"discontinued", QStringLiteral("Discontinued"),
         QStringLiteral("The developer has discontinued this app, so it won't get updates or fixes.")},
        {"no_longer_available", QStringLiteral("Discontinued"),
         QStringLiteral("This app is no longer available from its developer, so it won't get updates.")},
        {"unmaintained", QStringLiteral("Unmaintained"),
         QStringLiteral("This app is no longer maintained. It may stop working on a future macOS.")},
        {"moved_to_mas", QStringLiteral("App Store only"),
         QStringLiteral("New versions of this app come only from the Mac App Store.")},
        {"unsigned", QStringLiteral("Not signed"), securityCheck},
        {"fails_gatekeeper_check", QStringLiteral("Not notarized"), securityCheck},
        {"Discontinued", std::nullopt, std::nullopt},
        {"deprecated", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const HomebrewRetirement retirement{QStringLiteral("foo"), c.reason};
        EXPECT_EQ(retirement.title(), c.title) << c.reason.toStdString();
        EXPECT_EQ(retirement.explanation(), c.explanation) << c.reason.toStdString();
    }
}

TEST(RecordNotes, TextsAreExact)
{
    EXPECT_EQ(majorVersionNote(),
              QStringLiteral("A new major version. How the app works, or its license, may change."));
    EXPECT_EQ(appStoreNote(), QStringLiteral("App Store updates in Quillmoss are new. Something off? Report it from "
                                             "the app\u2019s page."));
    EXPECT_EQ(rosettaNote(), QStringLiteral("Built for Intel, so it runs through Rosetta. Apple is phasing Rosetta "
                                            "out, so check whether the developer offers an Apple silicon version."));
}
