#include "BrewRunFixture.h"
#include "download/DownloadLog.h"
#include "installer/BrewMetadata.h"
#include "installer/CaskQueries.h"
#include "installer/FileStamp.h"
#include "installer/InstallVerification.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QStringList refresh = {u"update"_s, u"--quiet"_s};
const QStringList info = {u"info"_s, u"--cask"_s, u"--json=v2"_s, u"example"_s};

QByteArray caskInfo(const char *version)
{
    return R"({"formulae":[],"casks":[{"token":"example","version":")" + QByteArray(version) + R"("}]})";
}

class HomebrewMetadata : public BrewRunFixture
{
protected:
    void refreshNow() { QCoro::waitFor(metadata.refresh(brew.path(), clock)); }

    Result<void, UpdateFailure> ensureCurrent(const QString &token = u"example"_s)
    {
        return settle(metadata.ensureCurrent(brew.path(), token, u"2.0"_s, clock));
    }

    qsizetype refreshes() const { return brew.calls().count(refresh); }

    // brew info answers `before` until brew update has run, then `after` (a version, or
    // nothing for a failing info).
    void answerVersions(const char *before, const char *after)
    {
        const QString marker = testRoot() + u"/brew-updated"_s;
        QFile::remove(marker);
        auto print = [](const char *version) -> QByteArray {
            return version ? "printf '%s\\n' '" + caskInfo(version) + "'; exit 0" : QByteArray("exit 1");
        };
        brew.answer({.replies = {
                         {.arguments = refresh, .script = "touch '" + marker.toUtf8() + "'"},
                         {.arguments = info,
                          .script = "if [ -e '" + marker.toUtf8() + "' ]; then " + print(after) + "; else "
                                    + print(before) + "; fi"},
                     }});
    }

    BrewMetadata metadata;
};

} // namespace

TEST_F(HomebrewMetadata, ARefreshServesFiveMinutesAndAFailedOneDoesNotCount)
{
    LogCapture log;
    brew.answer({.replies = {{.arguments = refresh, .output = "Already up-to-date.\n", .status = 1}}});
    refreshNow();
    EXPECT_FALSE(metadata.refreshedAt);
    EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg,
                             u"Homebrew metadata refresh failed status=1 output=Already up-to-date."));
    refreshNow();
    EXPECT_EQ(refreshes(), 2) << "a failed refresh is tried again";

    brew.answer({.replies = {{.arguments = refresh}}});
    refreshNow();
    ASSERT_TRUE(metadata.refreshedAt);
    EXPECT_EQ(*metadata.refreshedAt, clock.now());
    EXPECT_TRUE(log.contains(lcInstaller(), QtDebugMsg, u"Homebrew cask metadata refreshed"));
    const QDateTime refreshed = clock.now();
    clock.setNow(refreshed.addSecs(299));
    refreshNow();
    EXPECT_EQ(refreshes(), 3);
    clock.setNow(refreshed.addSecs(300));
    refreshNow();
    EXPECT_EQ(refreshes(), 4);

    // A stamp in the future counts as a recent one.
    metadata.refreshedAt = clock.now().addSecs(3600);
    refreshNow();
    EXPECT_EQ(refreshes(), 4);

    // A brew that cannot run is logged and nothing more.
    metadata.refreshedAt.reset();
    QCoro::waitFor(metadata.refresh(testRoot() + u"/no/brew"_s, clock));
    EXPECT_FALSE(metadata.refreshedAt);
    EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg, u"Homebrew metadata refresh could not run:"));
}

TEST_F(HomebrewMetadata, ALocalVersionBehindTheCatalogRefreshesOnceThenIsChecked)
{
    struct Case {
        const char *name;
        const char *before;
        const char *after;
        int refreshes;
        std::optional<QString> behind; // the local version of homebrewBehind
    };
    const Case cases[] = {
        {"already current", "2.0", "2.0", 0, std::nullopt},
        {"newer than the catalog", "2.1", "2.1", 0, std::nullopt},
        {"caught up by the refresh", "1.0", "2.0", 1, std::nullopt},
        {"still behind", "1.0", "1.5", 1, u"1.5"_s},
        {"info failing before", nullptr, "1.0", 0, std::nullopt},
        {"info failing after", "1.0", nullptr, 1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        answerVersions(c.before, c.after);
        // A refresh a moment ago does not spare the forced one.
        metadata.refreshedAt = clock.now();
        const qsizetype before = refreshes();
        const Result<void, UpdateFailure> result = ensureCurrent();
        EXPECT_EQ(refreshes() - before, c.refreshes);
        if (!c.behind) {
            EXPECT_TRUE(result);
            continue;
        }
        ASSERT_FALSE(result);
        const auto *error = std::get_if<InstallError>(&result.error());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, InstallError::Case::homebrewBehind);
        EXPECT_EQ(error->offered, u"2.0"_s);
        EXPECT_EQ(error->local, *c.behind);
        EXPECT_TRUE(log.contains(lcInstaller(), QtInfoMsg,
                                 u"example: Homebrew here still has 1.5, the catalog lists 2.0; not installing"));
    }
}

TEST_F(HomebrewMetadata, ACancelledCheckStopsAfterTheRefresh)
{
    answerVersions("1.0", "2.0");
    CancelSource cancel;
    cancel.request_stop();
    const auto result = settle(metadata.ensureCurrent(brew.path(), u"example"_s, u"2.0"_s, clock, cancel.get_token()));
    ASSERT_FALSE(result);
    const auto *error = std::get_if<InstallError>(&result.error());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, InstallError::Case::cancelled);
    EXPECT_EQ(brew.calls(), QList<QStringList>{info}) << "a cancelled refresh never starts brew";
}

TEST_F(HomebrewMetadata, ATokenNotOfHomebrewsFormIsNotActionable)
{
    answerVersions("1.0", "2.0");
    for (const QString &token : {u"--force"_s, u"Foo;rm"_s}) {
        const Result<void, UpdateFailure> result = ensureCurrent(token);
        ASSERT_FALSE(result);
        const auto *error = std::get_if<InstallError>(&result.error());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, InstallError::Case::notActionable);
    }
    EXPECT_TRUE(brew.calls().isEmpty());
}

TEST_F(HomebrewMetadata, TheArtifactIsTheLastLineNamingAnExistingItem)
{
    const QString zip = testRoot() + u"/cache/example--2.0.zip"_s;
    const QString dmg = testRoot() + u"/cache/example--2.0.dmg"_s;
    writeFile(zip, "PK\x03\x04");
    writeFile(dmg, "koly");
    // Where a relative line would be found.
    const QString working = QDir::currentPath();
    QDir::setCurrent(testRoot());
    const QStringList lookup = {u"--cache"_s, u"--cask"_s, u"example"_s};
    struct Case {
        const char *name;
        QByteArray output;
        int status;
        std::optional<QString> artifact;
    };
    const Case cases[] = {
        {"the last existing line, spaces trimmed", "  " + zip.toUtf8() + "  \n\t" + dmg.toUtf8() + " \n/gone\n\n", 0,
         dmg},
        {"a failed lookup that still named it", "Warning: x\n" + zip.toUtf8() + "\n", 1, zip},
        {"a folder counts", testRoot().toUtf8() + "/cache\n", 0, testRoot() + u"/cache"_s},
        {"a relative path does not", "cache/example--2.0.zip\n", 0, std::nullopt},
        {"nothing there", "/gone\n", 0, std::nullopt},
    };
    const CaskToken token = *CaskToken::parse(u"example"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brew.answer({.replies = {{.arguments = lookup, .output = c.output, .status = c.status}}});
        const auto found = settle(CaskQueries::homebrewArtifact(brew.path(), token, 0, clock));
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, c.artifact);
    }
    QDir::setCurrent(working);
}

TEST(UntouchedByHomebrew, OnlyAHomebrewUpdateThatLeftTheVeryFilesAndVersions)
{
    const QString bundle = AppBundleBuilder(u"Example"_s).shortVersion(u"1.0"_s).build(testRoot() + u"/Applications"_s);
    InstalledApp app;
    app.path = QUrl::fromLocalFile(bundle);
    app.shortVersion = u"1.0"_s;
    app.buildVersion = u"100"_s;
    AvailableUpdate update;
    update.via = UpdateSource::homebrew;
    const auto bundleStamp = FileStamp::of(bundle);
    const auto plistStamp = FileStamp::of(bundle + u"/Contents/Info.plist"_s);

    EXPECT_TRUE(InstallVerification::isUntouchedByHomebrew(app, update, app, app, bundleStamp, plistStamp));
    InstalledApp noBuild = app;
    noBuild.buildVersion.reset();
    EXPECT_FALSE(InstallVerification::isUntouchedByHomebrew(app, update, noBuild, app, bundleStamp, plistStamp));
    EXPECT_TRUE(InstallVerification::isUntouchedByHomebrew(noBuild, update, noBuild, app, bundleStamp, plistStamp));
    InstalledApp otherVersion = app;
    otherVersion.shortVersion = u"1.0.1"_s;
    EXPECT_FALSE(InstallVerification::isUntouchedByHomebrew(app, update, otherVersion, app, bundleStamp, plistStamp));
    AvailableUpdate direct = update;
    direct.via = UpdateSource::sparkle;
    EXPECT_FALSE(InstallVerification::isUntouchedByHomebrew(app, direct, app, app, bundleStamp, plistStamp));

    // brew put an identical copy in its place: new files, same versions.
    // Made before the old one goes, so it cannot reuse its file number.
    const QString copy = AppBundleBuilder(u"Example"_s).shortVersion(u"1.0"_s).build(testRoot() + u"/staged"_s);
    ASSERT_TRUE(QDir(bundle).removeRecursively());
    ASSERT_TRUE(QDir().rename(copy, bundle));
    EXPECT_FALSE(InstallVerification::isUntouchedByHomebrew(app, update, app, app, bundleStamp, plistStamp));
}
