#include "checker/CheckerFixtures.h"
#include "checker/UpdateChecker.h"
#include "support/Await.h"
#include "support/Printers.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

using test::Seal;

AvailableUpdate candidate(UpdateSource via, const QString &version)
{
    AvailableUpdate update;
    update.shortVersion = version;
    update.via = via;
    update.downloadURL = QUrl(QStringLiteral("https://downloads.example/App-%1.zip").arg(version));
    // Known sizes keep the probe out of tests about the other rules.
    update.downloadSize = 4096;
    update.releaseNotesURL = QUrl(QStringLiteral("https://example.com/notes"));
    return update;
}

class CandidateFinishing : public ::testing::Test
{
protected:
    AppRecord finish(const InstalledApp &app, const AvailableUpdate &update)
    {
        return test::settle(harness.checker.finishCandidate(app, update));
    }

    test::CheckerHarness harness;
};

TEST_F(CandidateFinishing, HomebrewPrereleaseIsDroppedForAReleaseUser)
{
    const struct {
        const char *version;
        bool prerelease;
    } cases[] = {
        {"1.0.0-RC.1", true}, {"2.0 Preview", true},    {"1.2b3", true},    {"1.2.3a1", true},
        {"2.0-beta.1", true}, {"v3.0-alpha", true},     {"2024.1a", false}, {"1.0-devel", false},
        {"5.0 final", false}, {"3.1 (nightly)", false}, {"2.0", false},
    };
    InstalledApp app = test::installedApp(QStringLiteral("Brewed"), QStringLiteral("1.0"));
    for (const auto &c : cases) {
        const AvailableUpdate update = candidate(UpdateSource::homebrew, QString::fromUtf8(c.version));
        const AppRecord record = finish(app, update);
        if (c.prerelease) {
            // Dropped outright: the app as it came, nothing else, not even a measured size.
            AppRecord expected;
            expected.app = app;
            EXPECT_EQ(test::jsonOf(record), test::jsonOf(expected)) << c.version;
        } else {
            ASSERT_TRUE(record.update) << c.version;
            EXPECT_EQ(test::jsonOf(*record.update), test::jsonOf(update)) << c.version;
        }
    }
}

TEST_F(CandidateFinishing, PrereleaseRuleDependsOnSettingSourceAndInstalledVersion)
{
    const InstalledApp release = test::installedApp(QStringLiteral("Release"), QStringLiteral("1.9"));
    const InstalledApp beta = test::installedApp(QStringLiteral("Beta"), QStringLiteral("2.0b3"));

    // A beta user is already on pre-releases: the next one is an ordinary update.
    AppRecord record = finish(beta, candidate(UpdateSource::homebrew, QStringLiteral("2.0b4")));
    ASSERT_TRUE(record.update);
    EXPECT_EQ(record.update->prerelease, std::nullopt);

    // Only casks are judged: feeds have their own channels.
    for (UpdateSource via :
         {UpdateSource::sparkle, UpdateSource::electronFeed, UpdateSource::tauriFeed, UpdateSource::github}) {
        record = finish(release, candidate(via, QStringLiteral("2.0-beta.1")));
        ASSERT_TRUE(record.update) << rawValue(via).toStdString();
        EXPECT_EQ(record.update->prerelease, std::nullopt);
    }

    harness.checker.includeBetas = true;
    record = finish(release, candidate(UpdateSource::homebrew, QStringLiteral("2.0-beta.1")));
    ASSERT_TRUE(record.update);
    EXPECT_EQ(record.update->prerelease, true);
    EXPECT_EQ(record.update->shortVersion, QStringLiteral("2.0-beta.1"));
}

TEST_F(CandidateFinishing, InstalledCopyWithoutDeveloperSignatureMakesTheUpdateManual)
{
    const struct {
        Seal seal;
        bool manual;
    } cases[] = {
        {Seal::developer, false},
        {Seal::apple, false},
        {Seal::none, true},
        {Seal::adHoc, true},
    };
    int index = 0;
    for (const auto &c : cases) {
        const InstalledApp app = test::installedApp(QStringLiteral("Sealed%1").arg(index++), QStringLiteral("1.0"),
                                                    QStringLiteral("100"), c.seal);
        const AvailableUpdate update = candidate(UpdateSource::sparkle, QStringLiteral("2.0"));
        const AppRecord record = finish(app, update);
        ASSERT_TRUE(record.update) << index;
        if (!c.manual) {
            EXPECT_EQ(test::jsonOf(*record.update), test::jsonOf(update)) << index;
            EXPECT_EQ(record.unsignedDownload, std::nullopt) << index;
            continue;
        }
        EXPECT_EQ(record.update->manualReason, ManualReason::noDeveloperSignature) << index;
        // The download is the page to go to; nothing an install would use is left.
        EXPECT_EQ(record.update->releaseNotesURL, update.downloadURL) << index;
        EXPECT_EQ(record.update->downloadURL, std::nullopt) << index;
        EXPECT_EQ(record.update->downloadSize, std::nullopt) << index;
        EXPECT_EQ(record.update->shortVersion, QStringLiteral("2.0")) << index;
        EXPECT_EQ(record.unsignedDownload, true) << index;
        // Without a download size the installed size stands in.
        EXPECT_TRUE(record.app.sizeOnDisk.has_value()) << index;
    }
    // Nothing was probed: the manual form has no download to ask about.
    EXPECT_TRUE(harness.server.requests().isEmpty());
}

TEST_F(CandidateFinishing, ManualLinkOfAGitHubCandidateIsItsReleasePage)
{
    const InstalledApp app =
        test::installedApp(QStringLiteral("Loose"), QStringLiteral("1.0"), std::nullopt, Seal::none);
    const AppRecord record = finish(app, candidate(UpdateSource::github, QStringLiteral("2.0")));
    ASSERT_TRUE(record.update);
    EXPECT_EQ(record.update->releaseNotesURL, QUrl(QStringLiteral("https://example.com/notes")));
    EXPECT_EQ(record.update->via, UpdateSource::github);
}

TEST_F(CandidateFinishing, CandidatesThatSkipTheSignatureTest)
{
    const InstalledApp app =
        test::installedApp(QStringLiteral("Bare"), QStringLiteral("1.0"), std::nullopt, Seal::none);

    // Already manual for its own reason: left as it is, and not reported as unsigned.
    AvailableUpdate newMajor = candidate(UpdateSource::homebrew, QStringLiteral("2.0"));
    newMajor.manualReason = ManualReason::newMajorApp;
    AppRecord record = finish(app, newMajor);
    ASSERT_TRUE(record.update);
    EXPECT_EQ(test::jsonOf(*record.update), test::jsonOf(newMajor));
    EXPECT_EQ(record.unsignedDownload, std::nullopt);

    // The store installs its own apps: no signature test, no probe, but the installed size
    // is measured when neither size is known.
    AvailableUpdate store;
    store.shortVersion = QStringLiteral("2.0");
    store.via = UpdateSource::macAppStore;
    store.storeInPlace = true;
    record = finish(app, store);
    ASSERT_TRUE(record.update);
    EXPECT_EQ(test::jsonOf(*record.update), test::jsonOf(store));
    EXPECT_EQ(record.unsignedDownload, std::nullopt);
    EXPECT_TRUE(record.app.sizeOnDisk.has_value());
}

TEST_F(CandidateFinishing, DownloadSizeIsProbedOnlyWhenMissing)
{
    harness.server.route("HEAD", QStringLiteral("/App.dmg"), [](const test::LoopbackRequest &) {
        return test::LoopbackResponse(200, QByteArray(5000, 'x'));
    });
    const InstalledApp app = test::installedApp(QStringLiteral("Probed"), QStringLiteral("1.0"));

    AvailableUpdate update = candidate(UpdateSource::sparkle, QStringLiteral("2.0"));
    update.downloadURL = harness.server.url(QStringLiteral("/App.dmg"));
    update.downloadSize.reset();
    AppRecord record = finish(app, update);
    ASSERT_TRUE(record.update);
    EXPECT_EQ(record.update->downloadSize, 5000);
    // A known download size leaves the installed size alone.
    EXPECT_EQ(record.app.sizeOnDisk, std::nullopt);
    EXPECT_EQ(harness.server.requests().size(), 1);

    // A size that came with the candidate is trusted: no request, no measurement.
    update.downloadSize = 123;
    record = finish(app, update);
    EXPECT_EQ(record.update->downloadSize, 123);
    EXPECT_EQ(record.app.sizeOnDisk, std::nullopt);
    EXPECT_EQ(harness.server.requests().size(), 1);

    // The server does not tell: the installed size is measured, unless the app has one.
    update.downloadSize.reset();
    update.downloadURL = harness.server.url(QStringLiteral("/missing.dmg"));
    record = finish(app, update);
    EXPECT_EQ(record.update->downloadSize, std::nullopt);
    EXPECT_TRUE(record.app.sizeOnDisk.has_value());

    InstalledApp measured = app;
    measured.sizeOnDisk = 42;
    record = finish(measured, update);
    EXPECT_EQ(record.app.sizeOnDisk, 42);
}

class DownloadSizeProbe : public ::testing::Test
{
protected:
    std::optional<qint64> probe(std::optional<QUrl> url, std::chrono::milliseconds limit = std::chrono::seconds(6))
    {
        return test::settle(fetchDownloadSize(std::move(url), harness.session, limit));
    }

    test::CheckerHarness harness;
};

TEST_F(DownloadSizeProbe, TakesTheAnnouncedLengthOfASuccessfulAnswer)
{
    const auto withLength = [](int status, qsizetype length) {
        test::LoopbackResponse response(status, QByteArray(length, 'x'));
        return response;
    };
    test::LoopbackResponse noLength(200, QByteArray(100, 'x'));
    noLength.sendLength = false;

    const struct {
        const char *path;
        test::LoopbackResponse response;
        std::optional<qint64> size;
    } cases[] = {
        {"/ok", withLength(200, 1234), 1234},
        {"/not-modified", withLength(304, 777), 777},
        {"/no-length", noLength, std::nullopt},
        {"/empty", withLength(200, 0), std::nullopt},
        {"/missing", withLength(404, 50), std::nullopt},
        {"/unavailable", withLength(503, 50), std::nullopt},
    };
    for (const auto &c : cases)
        harness.server.route(QString::fromUtf8(c.path), c.response);
    for (const auto &c : cases)
        EXPECT_EQ(probe(harness.server.url(QString::fromUtf8(c.path))), c.size) << c.path;

    const auto requests = harness.server.requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const auto &request : requests) {
        EXPECT_EQ(request.method, "HEAD");
        EXPECT_EQ(request.headers.value("User-Agent"), "Quillmoss/1.0");
    }
}

TEST_F(DownloadSizeProbe, NothingWithoutAnAnswerInTime)
{
    EXPECT_EQ(probe(std::nullopt), std::nullopt);
    EXPECT_TRUE(harness.server.requests().isEmpty());

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(probe(QUrl(QStringLiteral("https://127.0.0.1:%1/App.dmg").arg(port))), std::nullopt);

    test::LoopbackResponse slow(200, QByteArray(1000, 'x'));
    slow.headerDelay = std::chrono::milliseconds(300);
    harness.server.route(QStringLiteral("/slow.dmg"), slow);
    EXPECT_EQ(probe(harness.server.url(QStringLiteral("/slow.dmg")), std::chrono::milliseconds(50)), std::nullopt);
}

} // namespace
} // namespace quillmoss
