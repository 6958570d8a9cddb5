#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"
#include "support/Await.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

using test::LoopbackResponse;

MASCatalog::Entry listing(const QString &version, bool isMacListing, bool supportsMac, std::optional<qint64> trackID)
{
    MASCatalog::Entry entry;
    entry.version = version;
    entry.isMacListing = isMacListing;
    entry.supportsMac = supportsMac;
    entry.trackID = trackID;
    entry.productURL = QUrl(QStringLiteral("https://store.example/app/id%1").arg(trackID.value_or(0)));
    entry.minimumOS = isMacListing ? std::optional(QStringLiteral("13.0")) : std::nullopt;
    entry.fileSize = 31'000'000;
    return entry;
}

class AppStoreStep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store page of an iPad app shows the version the Mac gets, which lags behind.
        harness.server.route(QStringLiteral("/us/app/id111"),
                             LoopbackResponse(200, "<p class=\"latest\">Version 2.0.5</span>\n"
                                                   "<time datetime=\"2026-11-02T10:00:00.000Z\">Nov 2</time>"));
        harness.server.route(QStringLiteral("/us/app/id333"), LoopbackResponse(200, "<html>No version here</html>"));
    }

    AppRecord check(const InstalledApp &app, std::optional<MASCatalog::Entry> entry, bool lookupFailed = false,
                    bool wrapped = false)
    {
        return test::settle(harness.checker.appStoreStep(app, std::move(entry), lookupFailed, wrapped));
    }

    test::CheckerHarness harness;
};

TEST_F(AppStoreStep, NewerListingBecomesAStoreCandidate)
{
    InstalledApp app = test::installedApp(QStringLiteral("Stored"), QStringLiteral("2.0"));
    app.source = UpdateSource::macAppStore;
    const MASCatalog::Entry entry = listing(QStringLiteral("2.1"), true, true, 4242);

    AvailableUpdate expected;
    expected.shortVersion = QStringLiteral("2.1");
    expected.downloadSize = 31'000'000;
    expected.minimumSystemVersion = QStringLiteral("13.0");
    expected.via = UpdateSource::macAppStore;
    expected.storeURL = entry.productURL;
    expected.appStoreID = 4242;
    expected.storeInPlace = true;
    AppRecord expectedRecord;
    expectedRecord.app = app;
    expectedRecord.update = expected;
    EXPECT_EQ(test::jsonOf(check(app, entry)), test::jsonOf(expectedRecord));

    // A wrapped iPhone app is updated by the store app itself.
    expectedRecord.update->storeInPlace = false;
    EXPECT_EQ(test::jsonOf(check(app, entry, false, true)), test::jsonOf(expectedRecord));
}

TEST_F(AppStoreStep, VersionComesFromTheListingOrTheStorePage)
{
    const struct {
        const char *name;
        std::optional<MASCatalog::Entry> entry;
        bool lookupFailed;
        bool wrapped;
        std::optional<QString> update;
        std::optional<bool> checkFailed;
    } cases[] = {
        {"no listing, lookup failed", std::nullopt, true, false, std::nullopt, true},
        {"no listing", std::nullopt, false, false, std::nullopt, std::nullopt},
        {"same version", listing(QStringLiteral("2.0"), true, true, 1), false, false, std::nullopt, std::nullopt},
        {"older version", listing(QStringLiteral("1.9"), true, true, 1), false, false, std::nullopt, std::nullopt},
        // An iPad listing that runs on a Mac: the page tells, the listing's version never.
        {"iPad listing, page version", listing(QStringLiteral("3.0"), false, true, 111), false, false,
         QStringLiteral("2.0.5"), std::nullopt},
        {"iPad listing, page missing", listing(QStringLiteral("3.0"), false, true, 222), false, false, std::nullopt,
         std::nullopt},
        {"iPad listing, page without version", listing(QStringLiteral("3.0"), false, true, 333), false, false,
         std::nullopt, std::nullopt},
        {"iPad listing, no track", listing(QStringLiteral("3.0"), false, true, std::nullopt), false, false,
         QStringLiteral("3.0"), std::nullopt},
        {"iPad listing, wrapped app", listing(QStringLiteral("3.0"), false, true, 111), false, true,
         QStringLiteral("3.0"), std::nullopt},
        // An iPhone listing that does not run on a Mac is no listing for a Mac app...
        {"iPhone-only listing", listing(QStringLiteral("3.0"), false, false, 111), false, false, std::nullopt,
         std::nullopt},
        {"iPhone-only listing, lookup failed", listing(QStringLiteral("3.0"), false, false, 111), true, false,
         std::nullopt, true},
        // ...but it is the listing of a wrapped iPhone app.
        {"iPhone-only listing, wrapped app", listing(QStringLiteral("3.0"), false, false, 111), false, true,
         QStringLiteral("3.0"), std::nullopt},
    };
    InstalledApp app = test::installedApp(QStringLiteral("Stored"), QStringLiteral("2.0"), QStringLiteral("77"));
    app.source = UpdateSource::macAppStore;
    for (const auto &c : cases) {
        const AppRecord record = check(app, c.entry, c.lookupFailed, c.wrapped);
        EXPECT_EQ(record.update ? std::optional(record.update->shortVersion) : std::nullopt, c.update) << c.name;
        EXPECT_EQ(record.checkFailed, c.checkFailed) << c.name;
        if (!record.update) {
            AppRecord plain;
            plain.app = app;
            plain.checkFailed = c.checkFailed;
            EXPECT_EQ(test::jsonOf(record), test::jsonOf(plain)) << c.name;
        }
    }

    // Only the three iPad listings of ordinary Mac apps with a track asked for their page.
    QStringList pages;
    for (const auto &request : harness.server.requests())
        pages << request.path;
    EXPECT_EQ(pages, QStringList({QStringLiteral("/us/app/id111"), QStringLiteral("/us/app/id222"),
                                  QStringLiteral("/us/app/id333")}));
}

} // namespace
} // namespace quillmoss
