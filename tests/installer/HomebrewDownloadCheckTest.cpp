#include "HomebrewJobFixture.h"
#include "download/DownloadLog.h"
#include "installer/CaskDownloadCheck.h"
#include "platform/TrustStore.h"
#include "support/CodeSigner.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Found = HomebrewDownloadCheck::FoundApp;

const QString team = u"TEAM111111"_s;

InstalledApp appInDownload(const QString &version, std::optional<QString> build)
{
    InstalledApp found;
    found.bundleIdentifier = u"com.example.Example"_s;
    found.name = u"Example"_s;
    found.shortVersion = version;
    found.buildVersion = std::move(build);
    return found;
}

class HomebrewDownloadCheckTest : public HomebrewJobFixture
{
protected:
    HomebrewDownloadCheckTest()
    {
        update.via = UpdateSource::homebrew;
        update.shortVersion = u"3.0"_s;
        writeFile(download, "PK\x03\x04");
        brewFetches();
    }

    void brewFetches(const QByteArray &output = "==> Downloading example\n", int status = 0)
    {
        brew.answer({.replies = {{.arguments = fetch(), .output = output, .status = status},
                                 {.arguments = cacheLookup(), .output = download.toUtf8() + "\n"}}});
    }

    void sealInstalledApp()
    {
        TrustStore store{TrustStore::defaultFolder()};
        ASSERT_TRUE(store.createKey(u"maker"_s, SealAnchor::developer, team));
        ASSERT_TRUE(CodeSigner::sign(app, {u"com.example.Example"_s, team, u"Developer ID Application: Maker"_s}, store,
                                     u"maker"_s));
    }

    Result<std::optional<InstalledApp>, UpdateFailure> check()
    {
        return settle(CaskDownloadCheck::check(job(), update, services()));
    }

    // What the check came to, as a test reads it: "go on", "expect VERSION (BUILD)" or the
    // error's text.
    QString verdict()
    {
        const auto result = check();
        if (!result)
            return describe(result);
        if (!*result)
            return u"go on"_s;
        return u"expect %1 (%2)"_s.arg((*result)->shortVersion, (*result)->buildVersion.value_or(QString()));
    }

    const QString download = testRoot() + u"/cache/example--3.0.zip"_s;
    AvailableUpdate update;
};

const QString notPublished =
    u"Version 3.0 isn’t downloadable yet (the download is still %1). Quillmoss kept your current copy and will check "
    u"again later."_s;

} // namespace

TEST_F(HomebrewDownloadCheckTest, TheVerdictIsTheFirstRowThatApplies)
{
    // The installed copy is 1.0 (100), without a developer seal.
    writeFile(app + u"/Contents/Info.plist"_s, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.Example</string>
<key>CFBundleName</key><string>Example</string>
<key>CFBundleExecutable</key><string>Example</string>
<key>CFBundleShortVersionString</key><string>1.0</string>
<key>CFBundleVersion</key><string>100</string>
</dict></plist>)");
    const Found unrelated = {u"Other.app"_s, u"com.other.Other"_s, u"ZZZ999"_s};
    struct Case {
        const char *name;
        std::optional<InstalledApp> found;
        QString verdict;
        QtMsgType level = QtDebugMsg;
        QString log = {};
    };
    const Case cases[] = {
        {"not found, and no team to compare with", std::nullopt, u"go on"_s},
        {"reached the offered version", appInDownload(u"3.0"_s, u"300"_s), u"go on"_s},
        {"the installed copy itself", appInDownload(u"1.0"_s, u"100"_s), u"The operation couldn’t be completed."_s,
         QtInfoMsg, u"example: Homebrew lists 3.0; its download is the installed copy, so nothing installs"_s},
        {"the installed version under another build", appInDownload(u"1.0"_s, u"101"_s), u"expect 1.0 (101)"_s},
        {"newer than the installed copy, short of the offer", appInDownload(u"2.0"_s, std::nullopt), u"expect 2.0 ()"_s,
         QtInfoMsg, u"example: Homebrew lists 3.0; its download is 2.0 (), newer than this copy, so it installs"_s},
        {"older than the installed copy", appInDownload(u"0.9"_s, u"90"_s), notPublished.arg(u"0.9"_s), QtDebugMsg,
         u"example: Homebrew lists 3.0 but its download is 0.9"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        artifacts.peek = SparkleInstall::AppsInFolder{c.found, {unrelated}};
        EXPECT_EQ(verdict(), c.verdict);
        if (!c.log.isEmpty()) {
            EXPECT_TRUE(log.contains(lcInstaller(), c.level, c.log));
        }
    }
    artifacts.peek = SparkleInstall::AppsInFolder{appInDownload(u"1.0"_s, u"100"_s), {}};
    const auto same = check();
    ASSERT_TRUE(installError(same));
    EXPECT_EQ(installError(same)->kind, InstallError::Case::sameAsInstalled);
    ASSERT_TRUE(installError(same)->app);
    EXPECT_EQ(installError(same)->app->buildVersion, u"100"_s);

    // With the installed copy unreadable, a download short of the offer is not published yet,
    // even when it is newer than what was there.
    ASSERT_TRUE(QFile::remove(app + u"/Contents/Info.plist"_s));
    artifacts.peek = SparkleInstall::AppsInFolder{appInDownload(u"2.0"_s, std::nullopt), {}};
    const auto unreadable = check();
    ASSERT_TRUE(installError(unreadable));
    EXPECT_EQ(installError(unreadable)->kind, InstallError::Case::notPublished);
    EXPECT_EQ(describe(unreadable), notPublished.arg(u"2.0"_s));
    EXPECT_EQ(artifacts.peekCalls.last(), std::pair(QUrl::fromLocalFile(download), u"com.example.Example"_s));
}

TEST_F(HomebrewDownloadCheckTest, ADownloadWithoutOurAppMustComeFromOurDeveloper)
{
    sealInstalledApp();
    struct Case {
        const char *name;
        QList<Found> apps;
        QString verdict;
    };
    const Case cases[] = {
        {"nothing to compare with", {}, u"go on"_s},
        {"our team under another identifier",
         {{u"Other.app"_s, u"com.other.Other"_s, u"ZZZ999"_s}, {u"Example Pro.app"_s, u"com.example.Pro"_s, team}},
         u"go on"_s},
        {"another developer's app under our file name",
         {{u"Other.app"_s, u"com.other.Other"_s, u"ZZZ999"_s}, {u"example.APP"_s, u"com.imposter"_s, std::nullopt}},
         u"Homebrew’s example is a different app from another developer, so Quillmoss didn’t install it."_s},
        {"another developer's apps, none under our name",
         {{u"Other 2.app"_s, u"com.other.Other"_s, u"ZZZ999"_s}, {u"Third.app"_s, u""_s, std::nullopt}},
         u"Homebrew’s Other 2 is a different app from another developer, so Quillmoss didn’t install it."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        artifacts.peek = SparkleInstall::AppsInFolder{std::nullopt, c.apps};
        EXPECT_EQ(verdict(), c.verdict);
        if (c.verdict != u"go on") {
            EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg, u"from another developer, not com.example.Example"));
        }
    }
    const auto other = check();
    ASSERT_FALSE(other);
    const auto *failure = std::get_if<SparkleInstall::Failure>(&other.error());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, SparkleInstall::Failure::Case::otherAppInDownload);
    EXPECT_TRUE(failure->homebrew);
}

TEST_F(HomebrewDownloadCheckTest, OnlyADownloadProblemStopsTheUpdateBeforeTheLook)
{
    artifacts.peek = SparkleInstall::AppsInFolder{appInDownload(u"0.9"_s, std::nullopt), {}};
    struct Case {
        const char *name;
        QByteArray output;
        int status;
        QString verdict;
        bool looked;
    };
    const Case cases[] = {
        {"a network error is left to the later command", "curl: (6) Could not resolve host: example.com\n", 1,
         u"go on"_s, false},
        {"another checksum", "Error: SHA256 mismatch\nExpected: 1\n", 1,
         u"The developer's download no longer matches Homebrew's record of it, so Homebrew stopped for safety. It "
         u"works again once Homebrew updates its record, usually within a day or two."_s,
         false},
        {"a download the server no longer has",
         "Error: Download failed on Cask 'example' with message: curl: (22) The requested URL returned error: 404\n", 1,
         u"Error: Download failed on Cask 'example' with message: curl: (22) The requested URL returned error: 404"_s,
         false},
        {"a download that arrived", "==> Downloading\n", 0, notPublished.arg(u"0.9"_s), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brewFetches(c.output, c.status);
        const qsizetype peeks = artifacts.peekCalls.size();
        stages.clear();
        EXPECT_EQ(verdict(), c.verdict);
        EXPECT_EQ(artifacts.peekCalls.size() > peeks, c.looked);
        EXPECT_EQ(stages, QList<UpdateStage>{UpdateStage::downloading});
    }

    // No download named, or none that opens: go on.
    brew.answer({.replies = {{.arguments = fetch()}, {.arguments = cacheLookup(), .output = "/gone\n"}}});
    EXPECT_EQ(verdict(), u"go on"_s);
    brewFetches();
    artifacts.peek.reset();
    EXPECT_EQ(verdict(), u"go on"_s);

    CancelSource cancel;
    cancel.request_stop();
    HomebrewJob stopped = job();
    stopped.run.cancel = cancel.get_token();
    const auto cancelled = settle(CaskDownloadCheck::check(std::move(stopped), update, services()));
    ASSERT_TRUE(installError(cancelled));
    EXPECT_EQ(installError(cancelled)->kind, InstallError::Case::cancelled);
}
