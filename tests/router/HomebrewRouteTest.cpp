#include "RouterFixture.h"

#include "download/DownloadLog.h"
#include "support/CodeSigner.h"
#include "support/ImmutableItem.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class HomebrewRouteTest : public RouterFixture
{
protected:
    AvailableUpdate caskUpdate() const
    {
        AvailableUpdate update;
        update.shortVersion = u"2.0"_s;
        update.via = UpdateSource::homebrew;
        update.homebrewToken = u"example"_s;
        return update;
    }
    QString folder() const { return applications; }
    QStringList command(const char *verb, QStringList options) const
    {
        return QStringList{QString::fromLatin1(verb), u"--cask"_s} + options
               + QStringList{u"--appdir"_s, folder(), u"example"_s};
    }
    QStringList upgrade() const { return command("upgrade", {u"--greedy"_s}); }
    QStringList reinstall() const { return command("reinstall", {u"--force"_s}); }
    static QStringList fetch() { return {u"fetch"_s, u"--cask"_s, u"--force"_s, u"example"_s}; }
    static QStringList cacheLookup() { return {u"--cache"_s, u"--cask"_s, u"example"_s}; }

    // A brew step that puts `bundle` where the app is, as brew does.
    QByteArray replaceApp(const QString &bundle) const
    {
        const QByteArray target = FakeTools::shellQuoted(QFile::encodeName(app.path.toLocalFile()));
        return FakeTools::utility("rm") + " -rf " + target + " && " + FakeTools::utility("cp") + " -R "
               + FakeTools::shellQuoted(QFile::encodeName(bundle)) + ' ' + target + '\n';
    }
    QByteArray removeApp() const
    {
        return FakeTools::utility("rm") + " -rf " + FakeTools::shellQuoted(QFile::encodeName(app.path.toLocalFile()))
               + '\n';
    }
    qsizetype runs(const QStringList &arguments) const { return brew.calls().count(arguments); }
};

TEST_F(HomebrewRouteTest, AnUpgradeThatSucceedsKeepsThePreviousVersion)
{
    brew.answer({.replies = {{.arguments = upgrade(), .script = replaceApp(newBundle(u"2.0"_s))}}});
    EXPECT_EQ(text(run(record(caskUpdate()))), u"installed 2.0"_s);
    EXPECT_EQ(runs(upgrade()), 1);
    EXPECT_EQ(runs(reinstall()), 0);
    EXPECT_EQ(keptVersions(), 1);
    EXPECT_TRUE(reported.contains(UpdateStage::installing));
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));
    EXPECT_TRUE(log.contains(lcInstaller(), QtInfoMsg, u"example: quitting the app before Homebrew replaces it"));
}

TEST_F(HomebrewRouteTest, AnUntouchedBundleIsReinstalledOnceThenBlamedOnAppManagement)
{
    brew.answer({.replies = {{.arguments = upgrade()}, {.arguments = reinstall()}}});
    EXPECT_EQ(text(run(record(caskUpdate()))),
              u"The installer finished, but the app still reports 1.0 instead of 2.0. macOS blocked this update. Turn "
              u"on Quillmoss in Privacy & Security → App Management, then try again."_s);
    EXPECT_EQ(runs(upgrade()), 1);
    EXPECT_EQ(runs(reinstall()), 1);
    EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg,
                             u"Homebrew reported success but the target bundle is still old; retrying with reinstall"));
    // Held across the reinstall pass, released at the end.
    EXPECT_FALSE(reservedAtStage.isEmpty());
    EXPECT_FALSE(reservedAtStage.contains(false));
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));
}

TEST_F(HomebrewRouteTest, ABundleGoneAfterTheReinstallIsReportedAsUnreadable)
{
    // Sealed by Apple, without a team: with a team, a bundle gone would fail the identity check.
    ASSERT_TRUE(trust.createKey(u"apple"_s, SealAnchor::apple));
    ASSERT_TRUE(CodeSigner::sign(
        app.path.toLocalFile(), {app.bundleIdentifier, std::nullopt, u"Software Signing"_s, false}, trust, u"apple"_s));
    brew.answer({.replies = {{.arguments = upgrade()}, {.arguments = reinstall(), .script = removeApp()}}});
    EXPECT_EQ(text(run(record(caskUpdate()))),
              u"The installer finished, but the app still reports an unreadable bundle instead of 2.0."_s);
    EXPECT_EQ(runs(reinstall()), 1);
}

TEST_F(HomebrewRouteTest, WithoutBrewOnlyAnHttpsImageOrZipFallsBackToTheDirectDownload)
{
    struct Row {
        const char *name;
        QString token;
        QString served;
        std::optional<QUrl> url;
        QString expected;
    };
    const QString brewNotFound = text(InstallError(InstallError::Case::brewNotFound));
    const Row rows[] = {
        {"https disk image", u"example"_s, u"/Example-2.0.dmg"_s, std::nullopt, u"installed 2.0"_s},
        {"http disk image", u"example"_s, {}, QUrl(u"http://127.0.0.1:9/Example-2.0.dmg"_s), brewNotFound},
        {"https package", u"example"_s, {}, QUrl(u"https://127.0.0.1:9/Example-2.0.pkg"_s), brewNotFound},
        {"no download", u"example"_s, {}, std::nullopt, brewNotFound},
        {"no token",
         QString(),
         {},
         QUrl(u"https://127.0.0.1:9/Example-2.0.dmg"_s),
         text(InstallError(InstallError::Case::notActionable))},
    };
    ASSERT_TRUE(paths.setToolPath(Tool::Brew, QString()));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AvailableUpdate update = row.served.isEmpty() ? caskUpdate() : servedUpdate(row.served, u"dmg"_s);
        update.via = UpdateSource::homebrew;
        update.homebrewToken = row.token;
        if (row.served.isEmpty())
            update.downloadURL = row.url;
        log.clear();
        EXPECT_EQ(text(run(record(update))), row.expected);
        EXPECT_EQ(log.contains(lcInstaller(), QtDebugMsg, u"Falling back to direct cask download for Example"),
                  !row.served.isEmpty());
        EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg, u"Homebrew install failed for Example error="));
        EXPECT_FALSE(space.reservation(app.bundleIdentifier));
    }
    EXPECT_EQ(installedVersion(), u"2.0"_s);
    EXPECT_TRUE(brew.calls().isEmpty());
}

TEST_F(HomebrewRouteTest, AHomebrewFolderOfAnotherAccountStopsBeforeAnyCommand)
{
    ASSERT_TRUE(QDir().mkpath(systemRoot() + u"/usr/local/Homebrew"_s));
    const QString me = userName;
    userName = u"someone-else"_s;
    EXPECT_EQ(text(run(record(caskUpdate()))), text(InstallError::homebrewOwnedByAnother(me)));
    EXPECT_TRUE(brew.calls().isEmpty());
    EXPECT_EQ(installedVersion(), u"1.0"_s);
}

TEST_F(HomebrewRouteTest, AnAppFolderTheUserCannotWriteGetsTheArtifactInstalledInApp)
{
    const QString download = testRoot() + u"/cache/example--2.0.zip"_s;
    writeFile(download, "PK\x03\x04 stands for the cask's download");
    brew.answer({.replies = {{.arguments = fetch()},
                             {.arguments = cacheLookup(), .output = download.toUtf8() + '\n'},
                             {.arguments = upgrade()},
                             {.arguments = reinstall()}}});
    // Root may write anywhere but into an immutable folder.
    std::optional<ImmutableItem> immutable;
    if (::geteuid() == 0) {
        immutable.emplace(folder());
        if (!immutable->applied())
            GTEST_SKIP() << "this file system keeps no immutable flag";
    } else {
        ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    }
    const auto writable = qScopeGuard([this, &immutable] {
        immutable.reset();
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    const Answer withoutScript = run(record(caskUpdate()));
    EXPECT_EQ(runs(upgrade()) + runs(reinstall()), 0);
    ASSERT_FALSE(artifacts.archiveCalls.isEmpty());
    EXPECT_EQ(artifacts.archiveCalls.first().file, QUrl::fromLocalFile(download));
    // Nothing changed on disk, so the verification still fails after the second pass.
    EXPECT_FALSE(withoutScript);

    artifacts.archiveCalls.clear();
    AvailableUpdate scripted = caskUpdate();
    scripted.caskInstaller = CaskInstaller::script;
    (void)run(record(scripted));
    EXPECT_EQ(runs(upgrade()), 1);
    EXPECT_TRUE(artifacts.archiveCalls.isEmpty());
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));
}

} // namespace
