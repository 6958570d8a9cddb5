/*
 * Runs the package installation coroutine against a fake pkgutil, a test helper and a fake store
 * of kept versions, then compares one line of text that describes the outcome. A test fixes what
 * pkgutil prints and, where the installed app should have a team, signs its bundle; install() then
 * passes the fixture's shared objects to the code under test. What happened is read back from the
 * helper's frames, the kept-version calls and the recorded identity checks. These records grow
 * throughout a test, so later assertions look at the last entry or at a count taken beforehand.
 */
#include "download/SparkleInstallPackage.h"

#include "InstalledHelper.h"
#include "core/Clock.h"
#include "download/HelperCall.h"
#include "platform/RunningApps.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/FakeKeptVersions.h"
#include "support/FakeTools.h"
#include "support/FakeWindowList.h"
#include "support/InMemoryUserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QUuid>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using InstallFailure = SparkleInstall::Failure;
using SparkleInstall::PackageError;

namespace {

// Error texts are compared word for word, so the locale is fixed instead of coming from the
// machine.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// What pkgutil prints for a package it checked: its status lines and the chain.
QByteArray pkgutilOutput(const QByteArray &status, const QByteArray &leaf)
{
    // Status and leaf vary independently, so a test can pair a convincing certificate name with a
    // status that rejects it.
    return "Package \"Update.pkg\":\n   Status: " + status + "\n   Certificate Chain:\n    1. " + leaf
           + "\n       -----\n    2. Developer ID Certification Authority\n    3. Apple Root CA\n\n";
}

const QByteArray developerStatus = "signed by a developer certificate issued by Apple for distribution";

QString describe(const Result<void, PackageError> &result)
{
    if (result)
        return u"installed"_s;
    return std::visit(
        [](const auto &error) -> QString {
            using E = std::decay_t<decltype(error)>;
            // The branches must be chosen at compile time: one errorDescription takes a locale and
            // the other takes none, so a plain if would not compile for every alternative.
            if constexpr (std::is_same_v<E, InstallFailure>)
                return error.errorDescription(english);
            else if constexpr (std::is_same_v<E, PrivilegedCommand::Failure>)
                return error.errorDescription();
            else
                return u"cancelled"_s;
        },
        result.error());
}

class InstallPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs on half a fixture.
        ASSERT_TRUE(helper.start());
        ASSERT_TRUE(store.createKey(u"maker"_s, SealAnchor::developer, u"ABCDE12345"_s));
        ASSERT_TRUE(paths.setToolPath(Tool::Pkgutil, tools.add(u"pkgutil"_s)));
        // A new UUID gives each test its own bundle identifier; Id128 writes it as 32 hex digits
        // without braces or hyphens.
        app.bundleIdentifier = u"com.example.package."_s + QUuid::createUuid().toString(QUuid::Id128);
        app.name = u"Example"_s;
        app.shortVersion = u"1.0"_s;
        app.path = QUrl::fromLocalFile(AppBundleBuilder(u"Example"_s).build(systemRoot() + u"/Applications"_s));
    }

    // Signs with the "maker" key that SetUp creates, so it cannot run earlier. The team goes in
    // twice, as its own field and inside the certificate name: ABCDE12345 gives "Developer ID
    // Application: Example Maker (ABCDE12345)". A test that needs an app without a team simply
    // does not call this.
    void sealApp(std::optional<QString> team)
    {
        ASSERT_TRUE(
            CodeSigner::sign(app.path.toLocalFile(),
                             {app.bundleIdentifier, team,
                              u"Developer ID Application: Example Maker (%1)"_s.arg(team.value_or(u""_s)), false},
                             store, u"maker"_s));
    }

    // Can be called repeatedly within a test: the newest reply counts, while the tool path set in
    // SetUp stays the same.
    void pkgutilPrints(const QByteArray &output, int exitCode = 0) { tools.add(u"pkgutil"_s, {output, {}, exitCode}); }

    SparkleInstall::PackageServices services()
    {
        // Replaces the real identity check with one that records its arguments and answers from
        // identityFailure. The parameters are taken by value because a coroutine keeps its own
        // copies of those, whereas a captured `this` lives in the closure, which has to outlast
        // the task.
        auto identity = [this](QUrl checked, QString bundleIdentifier, std::optional<QString> previousTeam,
                               std::optional<QUrl> archive) -> QCoro::Task<Result<void, InstallFailure>> {
            identityChecks.append({checked.toLocalFile(), bundleIdentifier, previousTeam.value_or(u"none"_s),
                                   archive ? u"archive"_s : u"none"_s});
            if (identityFailure)
                co_return fail(*identityFailure);
            co_return {};
        };
        return {{*apps, windows, Clock::system()}, paths, helper.coordinator(), kept, defaults, identity};
    }

    // settle() turns the coroutine into a plain result, so assertions after this call see a
    // finished installation. The default token is one that nobody asks to stop.
    Result<void, PackageError> install(bool keepPrevious, CancelToken cancel = {})
    {
        return settle(
            SparkleInstall::installPackage(services(), QUrl::fromLocalFile(package), app, keepPrevious, cancel));
    }

    QList<QJsonObject> packageMessages() const { return helper.frames(); }

    InstalledHelper helper;
    TrustStore store{TrustStore::defaultFolder()};
    FakeTools tools;
    SystemPaths paths{systemRoot()};
    std::unique_ptr<RunningApps> apps = RunningApps::processTable();
    FakeWindowList windows;
    FakeKeptVersions kept{testRoot() + u"/store"_s};
    InMemoryUserDefaults defaults;
    InstalledApp app;
    // The fixture writes no file here: the verdict comes from the fake pkgutil, and the helper's
    // message carries just the path.
    QString package = testHome() + u"/Downloads/Update.pkg"_s;
    // One entry per check: checked path, bundle identifier, previous team and whether an archive
    // was given, with "none" for an absent value.
    QList<QStringList> identityChecks;
    // While empty, the identity check passes; once set, every later check fails with it until it
    // is reset.
    std::optional<InstallFailure> identityFailure;
};

} // namespace

TEST_F(InstallPackageTest, ThePackagesSignerMustBeTheAppsDeveloper)
{
    // The installed copy's team is what the packages are measured against. With team ZYXWV98765,
    // the maker's name decides the wording: "Example Maker" also appears in the installed
    // signature, so the user is sent to the app itself, while "Other Maker" is named as a
    // stranger.
    sealApp(u"ABCDE12345"_s);
    const QByteArray maker = "Developer ID Installer: Example Maker (ABCDE12345)";
    const struct {
        const char *name;
        QByteArray output;
        int exitCode;
        QString expected;
    } cases[] = {
        {"same developer under another team",
         pkgutilOutput(developerStatus, "Developer ID Installer: Example Maker (ZYXWV98765)"), 0,
         u"The installer isn’t from the app’s developer, so Quillmoss didn’t run it. Update it from the app itself."_s},
        {"another developer", pkgutilOutput(developerStatus, "Developer ID Installer: Other Maker (ZYXWV98765)"), 0,
         u"The update is signed by Other Maker (ZYXWV98765), not the developer of the installed copy."_s},
        // A certificate pkgutil does not trust names whoever its maker likes.
        {"self-signed under the app's team", pkgutilOutput("signed by untrusted certificate", maker), 1,
         u"The update is signed by a different developer."_s},
        {"no signature", "Package \"Update.pkg\":\n   Status: no signature\n", 1,
         u"The update is signed by a different developer."_s},
    };
    for (const auto &c : cases) {
        pkgutilPrints(c.output, c.exitCode);
        EXPECT_EQ(describe(install(true)), c.expected) << c.name;
    }
    tools.remove(u"pkgutil"_s);
    EXPECT_EQ(describe(install(true)), u"The update is signed by a different developer."_s) << "no pkgutil";
    // Checked once after all five attempts: the records are never cleared, so empty lists show
    // that no attempt reached the helper or staged a copy.
    EXPECT_TRUE(packageMessages().isEmpty());
    EXPECT_TRUE(kept.calls().isEmpty());
}

TEST_F(InstallPackageTest, AnAppWithoutATeamTakesOnlyApplesPackages)
{
    // sealApp is not called in this test, so there is no team to compare with and even a valid
    // developer signature is refused.
    const QString missing = u"The update isn’t signed by the developer, so Quillmoss didn’t install it."_s;
    pkgutilPrints(pkgutilOutput(developerStatus, "Developer ID Installer: Example Maker (ABCDE12345)"));
    EXPECT_EQ(describe(install(false)), missing);
    // The words in a certificate's name are not pkgutil's verdict.
    pkgutilPrints(pkgutilOutput("no signature", "signed Apple Software"), 1);
    EXPECT_EQ(describe(install(false)), missing);
    tools.remove(u"pkgutil"_s);
    EXPECT_EQ(describe(install(false)), missing);
    EXPECT_TRUE(packageMessages().isEmpty());

    // Now the status line itself carries the Apple verdict, and the same app accepts the package.
    pkgutilPrints(pkgutilOutput("signed Apple Software", "Software Update"));
    EXPECT_EQ(describe(install(false)), u"installed"_s);
    EXPECT_EQ(packageMessages(),
              QList<QJsonObject>{helperMessage(u"installPackageAtPath:reply:"_s, QJsonArray{package})});
    // A single entry, because the three refused attempts stopped before this check. The team is
    // "none" for the unsigned app, yet an archive is passed even though keepPrevious is false.
    EXPECT_EQ(identityChecks,
              (QList<QStringList>{{app.path.toLocalFile(), app.bundleIdentifier, u"none"_s, u"archive"_s}}));
}

TEST_F(InstallPackageTest, ThePreviousVersionIsKeptOnlyWhenTheInstallSucceeds)
{
    sealApp(u"ABCDE12345"_s);
    pkgutilPrints(pkgutilOutput(developerStatus, "Developer ID Installer: Example Maker (ABCDE12345)"));
    // With this default on, a snapshot is expected between the archive and the commit.
    defaults.setBool(u"dataBackupAll"_s, true);

    EXPECT_EQ(describe(install(true)), u"installed"_s);
    // Fatal on purpose: the lines below index entries 0 to 2 and would read past a shorter list.
    ASSERT_EQ(kept.calls().size(), 3);
    EXPECT_TRUE(kept.calls().at(0).startsWith(u"archive "_s));
    EXPECT_TRUE(kept.calls().at(1).startsWith(u"snapshot "_s + testRoot()));
    EXPECT_TRUE(kept.calls().at(2).startsWith(u"commit "_s + testRoot()));
    EXPECT_EQ(identityChecks.last().at(2), u"ABCDE12345"_s);

    // Without keeping it, the staged copy goes.
    EXPECT_EQ(describe(install(false)), u"installed"_s);
    EXPECT_TRUE(kept.calls().last().startsWith(u"remove "_s + testRoot()));

    // The helper refuses, or another app lands: the staged copy goes and the failure stands.
    helper.setScript({TestHelperScript::Action::error, 1, u"The package installer returned status 1."_s});
    EXPECT_EQ(describe(install(true)), u"The package installer returned status 1."_s);
    EXPECT_TRUE(kept.calls().last().startsWith(u"remove "_s));
    // Restores the helper's normal reply, so the next failure can come only from the identity
    // check.
    helper.setScript({});
    identityFailure = InstallFailure::differentApp(u"Other"_s);
    EXPECT_EQ(describe(install(true)),
              u"Homebrew’s Other is a different app with the same name, so Quillmoss kept your current copy."_s);
    EXPECT_TRUE(kept.calls().last().startsWith(u"remove "_s));
    // Only the committed copy of the first install is left in the store.
    EXPECT_EQ(QDir(testRoot() + u"/store"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"staging-1"_s});

    // A quit that was called off: nothing is installed and the staged copy goes.
    identityFailure.reset();
    // Earlier installs already left frames, so the count is taken here and must be unchanged after
    // the cancelled one.
    const qsizetype installs = packageMessages().size();
    CancelSource cancel;
    cancel.request_stop();
    EXPECT_EQ(describe(install(true, cancel.get_token())), u"cancelled"_s);
    EXPECT_TRUE(kept.calls().last().startsWith(u"remove "_s));
    EXPECT_EQ(packageMessages().size(), installs);
}
