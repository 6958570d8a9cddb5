#include "checker/UpdateChecker.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

using Entry = HomebrewCatalog::Entry;
using LocalBrewScanner::InstalledCask;
using LocalBrewScanner::InstalledCasks;

InstalledApp appOf(const QString &id, const QString &name, const QString &version, const QString &file = {})
{
    InstalledApp app;
    app.bundleIdentifier = id;
    app.name = name;
    app.shortVersion = version;
    app.path = QUrl::fromLocalFile(u"/Applications/"_s + (file.isEmpty() ? name + u".app"_s : file));
    return app;
}

Entry entryOf(const QString &token, const QString &version, const QStringList &bundleIDs = {},
              const QStringList &appFiles = {})
{
    Entry entry;
    entry.token = token;
    entry.version = version;
    entry.names = {token};
    entry.bundleIDs = QSet<QString>(bundleIDs.begin(), bundleIDs.end());
    entry.appFiles = appFiles;
    return entry;
}

// A catalogue holding the entries under their token, bundle identifiers and app files, as the
// catalogue's builder files them.
HomebrewCatalog catalogOf(const QList<Entry> &entries)
{
    HomebrewCatalog catalog;
    catalog.isFresh = true;
    catalog.isReadable = true;
    for (const Entry &entry : entries) {
        catalog.byToken.insert(entry.token.toLower(), entry);
        for (const QString &id : entry.bundleIDs)
            catalog.byBundleID.insert(id.toLower(), entry);
        for (const QString &file : entry.appFiles)
            catalog.byAppFile.insert(file.toLower(), entry);
    }
    return catalog;
}

InstalledCask caskOf(const QString &token, const QStringList &appNames, const QString &currentVersion = {},
                     std::optional<bool> autoUpdates = std::nullopt)
{
    InstalledCask cask;
    cask.token = token;
    cask.fullToken = token;
    cask.appNames = appNames;
    cask.currentVersion = currentVersion;
    cask.autoUpdates = autoUpdates;
    return cask;
}

std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

} // namespace

TEST(CaskRules, SetappCopyReportsANewerCaskOfItsBaseIdentifier)
{
    Entry tool = entryOf(u"tool"_s, u"2.3"_s, {u"com.example.Tool"_s});
    Entry helper = entryOf(u"helper"_s, u"5.0"_s, {u"com.x-setapp.helper"_s});
    Entry wrongHelper = entryOf(u"wrong-helper"_s, u"9.0"_s, {u"com.x.helper"_s});
    Entry blank = entryOf(u"blank"_s, u" "_s, {u"com.example.Blank"_s});
    const HomebrewCatalog catalog = catalogOf({tool, helper, wrongHelper, blank});

    const struct {
        const char *bundleID;
        const char *installed;
        const char *expected;
    } cases[] = {
        {"com.example.Tool-setapp", "2.1", "2.3"},
        {"com.example.Tool-SETAPP", "2.1", "2.3"},
        {"com.example.Tool-setapp", "2.3", nullptr},
        {"com.example.Tool-setapp", "2.4", nullptr},
        // Only the last marker goes; an earlier one is part of the vendor's identifier.
        {"com.x-setapp.helper-setapp", "4.0", "5.0"},
        {"com.example.Tool", "2.1", nullptr},
        {"-setapp", "1.0", nullptr},
        {"com.example.Unknown-setapp", "1.0", nullptr},
        {"com.example.Blank-setapp", "1.0", nullptr},
        {"com.example.Tool-setapp", "", nullptr},
    };
    for (const auto &c : cases) {
        const InstalledApp app = appOf(QString::fromUtf8(c.bundleID), u"Tool"_s, QString::fromUtf8(c.installed));
        EXPECT_EQ(UpdateChecker::setappCaskVersion(app, catalog), text(c.expected)) << c.bundleID << " " << c.installed;
    }
}

TEST(CaskRules, PlaceholderVersionsNeedTheCasksName)
{
    Entry notes = entryOf(u"notes"_s, u"3.0"_s);
    notes.names = {u"Notes"_s, u"Notes Classic"_s};
    const struct {
        const char *name;
        const char *version;
        bool plausible;
    } cases[] = {
        {"Notes Plus", "1.0", false},   {"Notes Plus", "0", false},     {"Notes Plus", "0.0.1", false},
        {"Notes Plus", "1.0.0", false}, {"Notes Plus", "1.0.1", true},  {"Notes Plus", "1", true},
        {"Notes Plus", "0.0.0", true},  {"notes classic", "1.0", true}, {"NOTES", "0.0", true},
    };
    for (const auto &c : cases) {
        const InstalledApp app = appOf(u"com.n.Notes"_s, QString::fromUtf8(c.name), QString::fromUtf8(c.version));
        EXPECT_EQ(UpdateChecker::caskMatchPlausible(app, notes), c.plausible) << c.name << " " << c.version;
    }
}

TEST(CaskRules, ReconcileKeepsTheFoundVersionUnlessTheCatalogueIsNewer)
{
    const struct {
        const char *entryVersion; // null: no entry
        const char *found;
        const char *expected;
    } cases[] = {
        {"5.2", "5.10", "5.10"}, {"5.2", "5.2 (123)", "5.2 (123)"},
        {"5.2", nullptr, "5.2"}, {nullptr, nullptr, nullptr},
        {nullptr, "4.0", "4.0"}, {"5.3", "5.2", "5.3"},
        {"v5.3", "5.2", "v5.3"}, {"5.2", "5.2", "5.2"},
    };
    for (const auto &c : cases) {
        const std::optional<Entry> entry =
            c.entryVersion ? std::optional<Entry>(entryOf(u"cask"_s, QString::fromUtf8(c.entryVersion))) : std::nullopt;
        EXPECT_EQ(UpdateChecker::reconcileCaskVersion(entry, text(c.found)), text(c.expected))
            << (c.entryVersion ? c.entryVersion : "-") << " / " << (c.found ? c.found : "-");
    }
}

TEST(CaskRules, MismatchOnlyForAPrereleaseAheadOfItsSelfUpdatingCask)
{
    const struct {
        const char *label;
        bool followBetaChannels;
        const char *installed;
        bool haveCask;
        const char *catalogueVersion; // null: no catalogue entry
        bool catalogueAutoUpdates;
        const char *caskCurrent;
        std::optional<bool> caskAutoUpdates;
        bool mismatch;
    } cases[] = {
        {"ahead of the catalogue", true, "3.0-beta2", true, "2.9", true, "", std::nullopt, true},
        {"catalogue caught up", true, "3.0-beta2", true, "3.1", true, "", std::nullopt, false},
        {"beta channels off", false, "3.0-beta2", true, "2.9", true, "", std::nullopt, false},
        {"cask does not update itself", true, "3.0-beta2", true, "2.9", false, "", true, false},
        {"no cask", true, "3.0-beta2", false, "2.9", true, "", std::nullopt, false},
        {"stable copy", true, "3.0", true, "2.9", true, "", std::nullopt, false},
        {"local cask newer", true, "3.0-beta2", true, "2.9", true, "3.2", std::nullopt, false},
        {"no entry, local cask updates itself and lags", true, "3.0-beta2", true, nullptr, false, "2.9", true, true},
        {"no entry, absent flag counts as no", true, "3.0-beta2", true, nullptr, false, "2.9", std::nullopt, false},
        {"no version known at all", true, "3.0-beta2", true, nullptr, false, "", true, true},
        {"only versions that clean to nothing", true, "3.0-beta2", true, "(abc)", true, "", std::nullopt, true},
    };
    for (const auto &c : cases) {
        UpdateChecker checker;
        checker.followBetaChannels = c.followBetaChannels;
        QList<Entry> entries;
        if (c.catalogueVersion) {
            Entry entry = entryOf(u"beta-app"_s, QString::fromUtf8(c.catalogueVersion));
            entry.autoUpdates = c.catalogueAutoUpdates;
            entries.append(entry);
        }
        const HomebrewCatalog catalog = catalogOf(entries);
        const std::optional<InstalledCask> cask =
            c.haveCask ? std::optional<InstalledCask>(
                caskOf(u"beta-app"_s, {u"Beta App.app"_s}, QString::fromUtf8(c.caskCurrent), c.caskAutoUpdates))
                       : std::nullopt;
        const InstalledApp app = appOf(u"com.beta.App"_s, u"Beta App"_s, QString::fromUtf8(c.installed));
        EXPECT_EQ(checker.caskVersionMismatch(cask, app, catalog), c.mismatch) << c.label;
    }
}

TEST(CaskRules, UpdatesItselfNeedsAFeedAndASelfUpdatingCask)
{
    Entry updating = entryOf(u"updating"_s, u"2.0"_s);
    updating.autoUpdates = true;
    Entry manual = entryOf(u"manual"_s, u"2.0"_s);
    const HomebrewCatalog catalog = catalogOf({updating, manual});
    const std::optional<QUrl> feed = QUrl(u"https://example.com/appcast.xml"_s);

    const struct {
        const char *label;
        std::optional<QUrl> feedURL;
        std::optional<InstalledCask> cask;
        bool expected;
    } cases[] = {
        {"feed and self-updating cask", feed, caskOf(u"updating"_s, {}), true},
        {"no feed", std::nullopt, caskOf(u"updating"_s, {}), false},
        {"no cask", feed, std::nullopt, false},
        {"catalogue says no, whatever the local cask says", feed, caskOf(u"manual"_s, {}, {}, true), false},
        {"no entry, local cask says yes", feed, caskOf(u"elsewhere"_s, {}, {}, true), true},
        {"no entry, local cask silent", feed, caskOf(u"elsewhere"_s, {}), false},
    };
    for (const auto &c : cases) {
        InstalledApp app = appOf(u"com.u.App"_s, u"App"_s, u"1.0"_s);
        app.feedURL = c.feedURL;
        EXPECT_EQ(UpdateChecker::caskUpdatesItself(app, c.cask, catalog), c.expected) << c.label;
    }
}

TEST(CaskRules, RecordedMismatchHidesOnlyThatCaskVersion)
{
    Entry entry = entryOf(u"tool"_s, u"2.0"_s, {u"com.example.tool"_s}, {u"Tool.app"_s});
    const InstalledApp app = appOf(u"com.example.Tool"_s, u"Tool"_s, u"1.0"_s);
    CaskMismatches mismatches;
    ASSERT_EQ(UpdateChecker::caskEntry(app, catalogOf({entry}), mismatches), entry);

    mismatches.record(u"COM.EXAMPLE.TOOL"_s, u"Tool"_s, u"2.0"_s);
    EXPECT_EQ(UpdateChecker::caskEntry(app, catalogOf({entry}), mismatches), std::nullopt);

    entry.version = u"2.1"_s;
    EXPECT_EQ(UpdateChecker::caskEntry(app, catalogOf({entry}), mismatches), entry);
    // An app the catalogue does not know has no entry to hide.
    EXPECT_EQ(
        UpdateChecker::caskEntry(appOf(u"com.other.Thing"_s, u"Thing"_s, u"1.0"_s), catalogOf({entry}), mismatches),
        std::nullopt);
}

TEST(CaskRules, InstalledCaskMatchedByNameMustListTheAppsIdentifier)
{
    const Entry foo = entryOf(u"foo"_s, u"3.0"_s, {u"com.foo.app"_s});
    const Entry stranger = entryOf(u"stranger"_s, u"3.0"_s, {u"org.elsewhere.Stranger"_s});
    const HomebrewCatalog catalog = catalogOf({foo, stranger});
    UpdateChecker checker;

    const struct {
        const char *label;
        InstalledApp app;
        InstalledCask cask;
        bool matched;
        bool testPasses;
    } cases[] = {
        // Same vendor prefix, but the cask names its apps and this is not one of them.
        {"name match, identifier not listed", appOf(u"com.foo.app2"_s, u"Foo"_s, u"2.0"_s, u"FooBeta.app"_s),
         caskOf(u"foo"_s, {u"Foo.app"_s}), false, true},
        {"name match, identifier listed in another case", appOf(u"COM.FOO.APP"_s, u"Foo"_s, u"2.0"_s, u"FooBeta.app"_s),
         caskOf(u"foo"_s, {u"Foo.app"_s}), true, true},
        {"file name match needs no listed identifier", appOf(u"com.foo.app2"_s, u"Foo"_s, u"2.0"_s, u"Foo.app"_s),
         caskOf(u"foo"_s, {u"Foo.app"_s}), true, true},
        {"another vendor's cask", appOf(u"com.mine.Stranger"_s, u"Stranger"_s, u"2.0"_s),
         caskOf(u"stranger"_s, {u"Stranger.app"_s}), false, false},
        {"cask unknown to the catalogue", appOf(u"com.any.Thing"_s, u"Thing"_s, u"2.0"_s, u"Other.app"_s),
         caskOf(u"thing"_s, {u"Thing Pro.app"_s}), true, true},
    };
    for (const auto &c : cases) {
        const InstalledCasks installed{{c.cask}, true};
        const auto matched = checker.matchInstalledCask(c.app, installed, catalog);
        EXPECT_EQ(matched.has_value(), c.matched) << c.label;
        if (matched) {
            EXPECT_EQ(matched->token, c.cask.token) << c.label;
        }
        EXPECT_EQ(UpdateChecker::caskTestPasses(c.cask, c.app, catalog), c.testPasses) << c.label;
    }

    checker.checkHomebrew = false;
    const InstalledApp app = appOf(u"com.foo.app"_s, u"Foo"_s, u"2.0"_s);
    EXPECT_EQ(checker.matchInstalledCask(app, InstalledCasks{{caskOf(u"foo"_s, {u"Foo.app"_s})}, true}, catalog),
              std::nullopt);
    checker.checkHomebrew = true;
    EXPECT_EQ(checker.matchInstalledCask(app, InstalledCasks{{caskOf(u"bar"_s, {u"Bar.app"_s})}, true}, catalog),
              std::nullopt);
}

TEST(CaskRules, PageHintsComeFromTheIdentifiersEntryUnlessBrewAlreadyOwnsTheApp)
{
    Entry both = entryOf(u"both"_s, u"1.0"_s, {u"com.b.Both"_s});
    both.homepage = QUrl(u"https://both.example.com/"_s);
    both.downloadURL = QUrl(u"https://github.com/b/both/releases/download/1.0/Both.dmg"_s);
    Entry downloadOnly = entryOf(u"download-only"_s, u"1.0"_s, {u"com.d.Only"_s});
    downloadOnly.downloadURL = QUrl(u"https://d.example.com/Only.zip"_s);
    const HomebrewCatalog catalog = catalogOf({both, downloadOnly});

    const struct {
        const char *bundleID;
        UpdateSource source;
        QList<QUrl> expected;
    } cases[] = {
        {"com.b.Both", UpdateSource::unknown, {*both.homepage, *both.downloadURL}},
        {"COM.B.BOTH", UpdateSource::sparkle, {*both.homepage, *both.downloadURL}},
        {"com.b.Both", UpdateSource::homebrew, {}},
        {"com.d.Only", UpdateSource::github, {*downloadOnly.downloadURL}},
        {"com.n.None", UpdateSource::unknown, {}},
    };
    for (const auto &c : cases) {
        InstalledApp app = appOf(QString::fromUtf8(c.bundleID), u"App"_s, u"1.0"_s);
        app.source = c.source;
        EXPECT_EQ(UpdateChecker::caskPageURLs(app, catalog), c.expected) << c.bundleID;
    }
}
