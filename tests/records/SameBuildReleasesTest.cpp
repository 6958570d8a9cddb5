#include "records/SameBuildReleases.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

InstalledApp installed(const QString &id, const QString &shortVersion, std::optional<QString> build)
{
    InstalledApp app;
    app.bundleIdentifier = id;
    app.name = id.section(u'.', -1);
    app.path = QUrl::fromLocalFile(u"/Applications/"_s + app.name + u".app"_s);
    app.shortVersion = shortVersion;
    app.buildVersion = std::move(build);
    app.source = UpdateSource::sparkle;
    return app;
}

AppRecord offering(InstalledApp app, const QString &shortVersion, std::optional<QString> build)
{
    AppRecord record;
    record.app = std::move(app);
    AvailableUpdate update;
    update.shortVersion = shortVersion;
    update.buildVersion = std::move(build);
    update.downloadURL = QUrl(u"https://example.com/app.zip"_s);
    update.via = UpdateSource::sparkle;
    record.update = update;
    record.checkFailed = false;
    record.managedNewerVersion = u"9"_s;
    return record;
}

AppRecord withoutOffer(InstalledApp app)
{
    AppRecord record;
    record.app = std::move(app);
    return record;
}

SameBuildReleases::Entry noted(const QString &key, const QString &shortVersion, std::optional<QString> build)
{
    return {key, shortVersion, std::move(build)};
}

} // namespace

TEST(SameBuildReleases, HidesOnlyTheRememberedOfferWhileTheAppReportsTheNotedVersion)
{
    SameBuildReleases memory;
    memory.entries.insert(u"com.example.same"_s, noted(u"2.1|210"_s, u"2.0"_s, u"200"_s));
    memory.entries.insert(u"com.example.moved"_s, noted(u"2.1|210"_s, u"2.0"_s, u"200"_s));
    memory.entries.insert(u"com.example.nobuild"_s, noted(u"2.1|210"_s, u"2.0"_s, std::nullopt));
    memory.entries.insert(u"com.example.newer"_s, noted(u"2.1|210"_s, u"2.0"_s, u"200"_s));
    memory.entries.insert(u"com.example.idle"_s, noted(u"2.1|210"_s, u"2.0"_s, u"200"_s));

    const QList<AppRecord> records{
        offering(installed(u"com.example.same"_s, u"2.0"_s, u"200"_s), u"2.1"_s, u"210"_s),
        offering(installed(u"com.example.moved"_s, u"2.0"_s, u"200"_s), u"2.2"_s, u"220"_s),
        offering(installed(u"com.example.nobuild"_s, u"2.0"_s, u"210"_s), u"2.1"_s, u"210"_s),
        offering(installed(u"com.example.newer"_s, u"2.0.1"_s, u"200"_s), u"2.1"_s, u"210"_s),
        offering(installed(u"com.example.unknown"_s, u"2.0"_s, u"200"_s), u"2.1"_s, u"210"_s),
        withoutOffer(installed(u"com.example.idle"_s, u"2.0"_s, u"200"_s)),
        // Ids are matched exactly as the record carries them.
        offering(installed(u"COM.example.same"_s, u"2.0"_s, u"200"_s), u"2.1"_s, u"210"_s),
    };

    const QList<AppRecord> shown = memory.hidden(records);
    ASSERT_EQ(shown.size(), records.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(records[i].id().toStdString());
        EXPECT_EQ(shown[i].id(), records[i].id());
        EXPECT_EQ(shown[i].checkFailed, records[i].checkFailed);
        EXPECT_EQ(shown[i].managedNewerVersion, records[i].managedNewerVersion);
        EXPECT_EQ(shown[i].app.shortVersion, records[i].app.shortVersion);
        EXPECT_EQ(shown[i].update.has_value(), records[i].update.has_value() && i != 0);
    }
    EXPECT_EQ(shown[1].update->shortVersion, u"2.2"_s);

    EXPECT_EQ(SameBuildReleases().hidden(records).size(), records.size());
}

TEST(SameBuildReleases, KeepsEntryWhileTheAppStillReportsTheNotedVersion)
{
    const auto entry = noted(u"2.1|210"_s, u"2.0"_s, u"200"_s);
    const auto keyless = noted(u"2.1|"_s, u"2.0"_s, std::nullopt);
    struct Case {
        const char *what;
        SameBuildReleases::Entry entry;
        std::optional<QString> releaseKey;
        std::optional<InstalledApp> app;
        bool expected;
    } const cases[] = {
        {"same offer, same version", entry, u"2.1|210"_s, installed(u"a"_s, u"2.0"_s, u"200"_s), true},
        {"no offer now", entry, std::nullopt, installed(u"a"_s, u"2.0"_s, u"200"_s), true},
        {"another offer", entry, u"2.2|"_s, installed(u"a"_s, u"2.0"_s, u"200"_s), false},
        {"app moved on", entry, u"2.1|210"_s, installed(u"a"_s, u"2.1"_s, u"210"_s), false},
        {"build gone", entry, u"2.1|210"_s, installed(u"a"_s, u"2.0"_s, std::nullopt), false},
        {"app removed", entry, std::nullopt, std::nullopt, false},
        {"both builds absent", keyless, u"2.1|"_s, installed(u"a"_s, u"2.0"_s, std::nullopt), true},
        {"build appeared", keyless, u"2.1|"_s, installed(u"a"_s, u"2.0"_s, u"1"_s), false},
        {"another short version", entry, u"2.1|210"_s, installed(u"a"_s, u"2.0b"_s, u"200"_s), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SameBuildReleases::keepsEntry(c.entry, c.releaseKey, c.app), c.expected) << c.what;
}

TEST(InstalledApp, SameVersionComparesShortVersionAndBuildExactly)
{
    const auto app = [](const QString &shortVersion, std::optional<QString> build) {
        return std::optional<InstalledApp>(installed(u"com.example.app"_s, shortVersion, std::move(build)));
    };
    struct Case {
        const char *what;
        std::optional<InstalledApp> first;
        std::optional<InstalledApp> second;
        bool expected;
    } const cases[] = {
        {"same version and build", app(u"2.1"_s, u"210"_s), app(u"2.1"_s, u"210"_s), true},
        {"both without build", app(u"2.1"_s, {}), app(u"2.1"_s, {}), true},
        {"one without build", app(u"2.1"_s, {}), app(u"2.1"_s, u"210"_s), false},
        {"other build", app(u"2.1"_s, u"210"_s), app(u"2.1"_s, u"211"_s), false},
        {"no normalisation", app(u"2.1"_s, u"210"_s), app(u"2.1.0"_s, u"210"_s), false},
        {"empty build is a build", app(u"2.1"_s, u""_s), app(u"2.1"_s, {}), false},
        {"first absent", std::nullopt, app(u"2.1"_s, {}), false},
        {"second absent", app(u"2.1"_s, {}), std::nullopt, false},
        {"both absent", std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InstalledApp::sameVersion(c.first, c.second), c.expected) << c.what;
}
