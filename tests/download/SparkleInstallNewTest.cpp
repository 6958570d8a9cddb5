#include "download/SparkleInstallNew.h"
#include "download/SparkleInstallArchive.h"
#include "download/SparkleInstallPeek.h"

#include "DirectInstallFixture.h"
#include "core/FileTree.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/DiskImageBuilder.h"
#include "support/ImmutableItem.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QByteArray trustedStatus = "signed by a developer certificate issued by Apple for distribution";

// A file system mounted on `folder` until the end of the scope, holding what the folder held and
// room for `room` entries more: a copy into it starts and then finds it full. Needs the right
// to mount.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &folder, int room)
        : m_folder(QFile::encodeName(folder))
    {
        // What the mount hides is copied in again: the helper's bundle lies in Applications too.
        const QString aside = folder + u".aside"_s;
        if (!FileTree::copyItem(folder, aside)) {
            FileTree::removeItem(aside);
            return;
        }
        int entries = 1; // the file system's own folder
        for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++entries;
        const QByteArray options = "size=4m,nr_inodes=" + QByteArray::number(entries + room);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
        m_ready = m_mounted;
        const QStringList names = QDir(aside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &name : names)
            m_ready = m_ready && FileTree::copyItem(aside + u'/' + name, folder + u'/' + name);
        FileTree::removeItem(aside);
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    // Whether the file system is there, holding what the folder held.
    bool ready() const { return m_ready; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_ready = false;
};

QByteArray pkgutilOutput(const QByteArray &status, const QByteArray &leaf)
{
    return "Package \"Example.pkg\":\n   Status: " + status + "\n   Certificate Chain:\n    1. " + leaf + "\n";
}

class SparkleInstallNewTest : public DirectInstallFixture
{
protected:
    Result<void, SparkleInstall::InstallFailure> installNew(const QUrl &url, const QString &fileName,
                                                            std::optional<QString> expectedTeam)
    {
        auto answer = settleWithin(
            SparkleInstall::installNew(services(), url, app.bundleIdentifier, fileName, std::move(expectedTeam)), 120s);
        if (!answer)
            throw std::runtime_error("the install did not end");
        return std::move(*answer);
    }

    Result<void, SparkleInstall::InstallFailure> installArchive(const QString &file, bool keepPrevious = true)
    {
        SparkleInstall::StageCallback stage = [this](UpdateStage) { stages.append(u"installing"_s); };
        auto answer = settleWithin(
            SparkleInstall::installArchive(services(), QUrl::fromLocalFile(file), app, keepPrevious, {}, stage), 120s);
        if (!answer)
            throw std::runtime_error("the install did not end");
        return std::move(*answer);
    }

    std::optional<SparkleInstall::AppsInFolder> peek(const QString &file)
    {
        return settle(SparkleInstall::peekApps({paths, extractor, mounter}, scanner, temporary,
                                               QUrl::fromLocalFile(file), app.bundleIdentifier));
    }

    // A file of the test's own holding `bytes`.
    QString onDisk(const QString &name, const QByteArray &bytes)
    {
        const QString file = testRoot() + u"/downloads/"_s + name;
        writeFile(file, bytes);
        return file;
    }

    // A disk image holding a flat package "Example.pkg" only.
    QByteArray packageImage()
    {
        const QString content = testRoot() + u"/image"_s;
        EXPECT_TRUE(ArchiveBuilder()
                        .file(u"Payload"_s, "payload")
                        .write(content + u"/Example.pkg"_s, ArchiveBuilder::Format::package));
        const QString image = testRoot() + u"/Example.dmg"_s;
        EXPECT_TRUE(DiskImageBuilder::build(content, image));
        return readFile(image);
    }

    void pkgutilPrints(const QByteArray &output, int exitCode = 0)
    {
        ASSERT_TRUE(paths.setToolPath(Tool::Pkgutil,
                                      tools.add(u"pkgutil"_s, {.standardOutput = output, .exitCode = exitCode})));
    }

    QString destination() const { return applications + u"/Example.app"_s; }
    void removeInstalled() { QDir(destination()).removeRecursively(); }

    FakeTools tools;
};

} // namespace

TEST_F(SparkleInstallNewTest, AFreshInstallPutsTheSealedAppInApplications)
{
    removeInstalled();
    const QUrl url = serve(u"/Example.zip"_s, download(newBundle(u"2.0"_s), u"zip"_s));
    EXPECT_EQ(describe(installNew(url, u"Example.app"_s, QString::fromUtf16(team))), u"installed"_s);
    EXPECT_EQ(installedVersion(), u"2.0"_s);
    EXPECT_TRUE(installedSealValid());
    EXPECT_EQ(workFolders(), QStringList());
    // Nothing is recorded for a fresh install.
    EXPECT_EQ(ledger.take(app.bundleIdentifier), std::nullopt);

    // What is already there stays, and that is success.
    const QUrl newer = serve(u"/Example-3.0.zip"_s, download(newBundle(u"3.0"_s), u"zip"_s));
    EXPECT_EQ(describe(installNew(newer, u"Example.app"_s, std::nullopt)), u"installed"_s);
    EXPECT_EQ(installedVersion(), u"2.0"_s);
}

TEST_F(SparkleInstallNewTest, TheNameMustBeOneAppBundleAndTheURLHttps)
{
    removeInstalled();
    const QString refused = SparkleInstall::Failure(SparkleInstall::Failure::Case::download).errorDescription(english);
    const QUrl url = serve(u"/Example.zip"_s, download(newBundle(u"2.0"_s), u"zip"_s));
    for (const QString &name : {u"../x.app"_s, u"a/b.app"_s, u".app"_s, u"Example"_s, u"Example.app/.."_s})
        EXPECT_EQ(describe(installNew(url, name, std::nullopt)), refused) << name.toStdString();
    QUrl plain = url;
    plain.setScheme(u"http"_s);
    EXPECT_EQ(describe(installNew(plain, u"Example.app"_s, std::nullopt)), refused);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(applications + u"/x.app"_s));
    EXPECT_FALSE(QFile::exists(systemRoot() + u"/x.app"_s));
    EXPECT_TRUE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SparkleInstallNewTest, TheSealAndTeamOfTheNewAppAreChecked)
{
    removeInstalled();
    const QUrl url = serve(u"/Example.zip"_s, download(newBundle(u"2.0"_s), u"zip"_s));
    EXPECT_EQ(describe(installNew(url, u"Example.app"_s, u"ZZZ999"_s)),
              u"The update is signed by Example Maker (ABCDE12345), not the developer of the installed copy."_s);

    const QString unsealed = newBundle(u"2.0"_s);
    QFile::remove(unsealed + u"/Contents/_CodeSignature/CodeResources"_s);
    QDir(unsealed + u"/Contents/_CodeSignature"_s).removeRecursively();
    const QUrl unsigned_ = serve(u"/Unsigned.zip"_s, download(unsealed, u"zip"_s));
    EXPECT_EQ(describe(installNew(unsigned_, u"Example.app"_s, std::nullopt)),
              SparkleInstall::Failure(SparkleInstall::Failure::Case::unsigned_).errorDescription(english));
    EXPECT_FALSE(QFile::exists(destination()));
}

TEST_F(SparkleInstallNewTest, AReadOnlyApplicationsFolderGoesToTheHelper)
{
    removeInstalled();
    const QUrl url = serve(u"/Example.zip"_s, download(newBundle(u"2.0"_s), u"zip"_s));
    helper.setScript({TestHelperScript::Action::error, 1, u"The installed application could not be found."_s});
    QString answer;
    {
        // Root writes into a folder of any mode; an immutable one refuses everybody.
        std::optional<ImmutableItem> guard;
        if (::geteuid() == 0) {
            guard.emplace(applications);
            if (!guard->applied())
                GTEST_SKIP() << "this file system or user cannot mark a folder immutable";
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(applications).constData(), 0555), 0);
        }
        answer = describe(installNew(url, u"Example.app"_s, std::nullopt));
        ::chmod(QFile::encodeName(applications).constData(), 0755);
    }
    EXPECT_TRUE(answer.endsWith(u"The installed application could not be found."_s)) << answer.toStdString();
    ASSERT_EQ(helper.frames().size(), 1);
    EXPECT_EQ(helper.frames().first().value(u"selector"_s).toString(), u"replaceBundleAtPath:withPath:reply:"_s);
    EXPECT_FALSE(QFile::exists(destination()));
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(SparkleInstallNewTest, ACopyThatFailsHalfWayLeavesNoAppBehind)
{
    removeInstalled();
    const QUrl url = serve(u"/Example.zip"_s, download(newBundle(u"2.0"_s), u"zip"_s));
    helper.setScript({TestHelperScript::Action::error, 1, u"The installed application could not be found."_s});
    // Room for the bundle's folder and its Contents, and no more: the copy has begun when the
    // disk fills.
    SmallFileSystem full(applications, 2);
    if (!full.ready())
        GTEST_SKIP() << "this user cannot mount a small file system on Applications";

    for (const char *attempt : {"first", "second"}) {
        SCOPED_TRACE(attempt);
        const QString answer = describe(installNew(url, u"Example.app"_s, QString::fromUtf16(team)));
        // A half-copied app left behind would pass the next attempt off as installed.
        EXPECT_TRUE(answer.endsWith(u"The installed application could not be found."_s)) << answer.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destination()));
        EXPECT_EQ(QDir(applications).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{u"Quillmoss.app"_s});
        EXPECT_EQ(workFolders(), QStringList());
    }
    // Both attempts fell back to the helper.
    EXPECT_EQ(helper.frames().size(), 2);
}

TEST_F(SparkleInstallNewTest, APackageNeedsPkgutilsTrustAndTheExpectedTeam)
{
    const QUrl url = serve(u"/Example.dmg"_s, packageImage());
    const QString missing = u"The update isn’t signed by the developer, so Quillmoss didn’t install it."_s;
    const QByteArray maker = "Developer ID Installer: Example Maker (ABCDE12345)";
    const struct {
        const char *name;
        QByteArray output;
        int exitCode;
        std::optional<QString> team;
        QString expected;
    } cases[] = {
        {"signed, but not trusted", pkgutilOutput("signed by untrusted certificate", maker), 1, std::nullopt, missing},
        {"no signature", "Package \"Example.pkg\":\n   Status: no signature\n", 1, std::nullopt, missing},
        {"another team", pkgutilOutput(trustedStatus, "Developer ID Installer: Other Dev (ZZZ999)"), 0,
         QString::fromUtf16(team),
         u"The update is signed by Other Dev (ZZZ999), not the developer of the installed copy."_s},
        // An untrusted certificate names whichever team its maker likes.
        {"the team under an untrusted certificate", pkgutilOutput("signed by untrusted certificate", maker), 0,
         QString::fromUtf16(team),
         u"The update is signed by Example Maker (ABCDE12345), not the developer of the installed copy."_s},
        {"trusted", pkgutilOutput(trustedStatus, maker), 0, std::nullopt, u"installed"_s},
        {"trusted, of the team", pkgutilOutput(trustedStatus, maker), 0, QString::fromUtf16(team), u"installed"_s},
    };
    for (const auto &c : cases) {
        pkgutilPrints(c.output, c.exitCode);
        EXPECT_EQ(describe(installNew(url, u"Example.app"_s, c.team)), c.expected) << c.name;
    }
    // Only the two trusted ones reached the helper.
    ASSERT_EQ(helper.frames().size(), 2);
    EXPECT_EQ(helper.frames().first().value(u"selector"_s).toString(), u"installPackageAtPath:reply:"_s);
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(SparkleInstallNewTest, ACaskArtifactIsInstalledWithoutAVersionTest)
{
    // A cask may promise a version its download does not hold; the caller's check decides.
    const QString zip = onDisk(u"Example.zip"_s, download(newBundle(u"0.9"_s), u"zip"_s));
    EXPECT_EQ(describe(installArchive(zip)), u"installed"_s);
    EXPECT_EQ(installedVersion(), u"0.9"_s);
    EXPECT_TRUE(installedSealValid());
    EXPECT_EQ(stages, QStringList{u"installing"_s});
    EXPECT_EQ(keptVersions(), 1);
    EXPECT_EQ(ledger.take(app.bundleIdentifier), std::nullopt);

    // Another team's bundle is refused as a download's would be.
    const QString other = onDisk(u"Other.zip"_s, download(newBundle(u"2.0"_s, u"ZZZ999"_s, u"Other Dev"_s), u"zip"_s));
    EXPECT_EQ(describe(installArchive(other)),
              u"The update is signed by Other Dev (ZZZ999), not the developer of the installed copy."_s);
    EXPECT_EQ(installedVersion(), u"0.9"_s);

    // A package goes to the package route.
    pkgutilPrints(pkgutilOutput(trustedStatus, "Developer ID Installer: Example Maker (ABCDE12345)"));
    stages.clear();
    EXPECT_EQ(describe(installArchive(onDisk(u"Example.dmg"_s, packageImage()), false)), u"installed"_s);
    EXPECT_EQ(stages, QStringList{u"installing"_s});
    ASSERT_EQ(helper.frames().size(), 1);
    EXPECT_EQ(helper.frames().first().value(u"selector"_s).toString(), u"installPackageAtPath:reply:"_s);
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(SparkleInstallNewTest, APeekListsTheAppsAndLeavesNothingBehind)
{
    const QString bundle = newBundle(u"2.0"_s);
    const QString other =
        AppBundleBuilder(u"Other"_s).identifier(u"com.example.other"_s).build(QFileInfo(bundle).absolutePath());
    for (const char *format : {"zip", "dmg"}) {
        SCOPED_TRACE(format);
        // Without its extension a zip file is known by its first bytes.
        QString file = testRoot() + u"/downloads/download"_s;
        QDir().mkpath(testRoot() + u"/downloads"_s);
        if (format == QByteArrayView("zip"))
            ASSERT_TRUE(ArchiveBuilder()
                            .tree(bundle, u"Example.app"_s)
                            .tree(other, u"Other.app"_s)
                            .write(file, ArchiveBuilder::Format::zip));
        else
            file = onDisk(u"Example.dmg"_s, download(bundle, u"dmg"_s));
        const std::optional<SparkleInstall::AppsInFolder> peeked = peek(file);
        ASSERT_TRUE(peeked);
        ASSERT_TRUE(peeked->app);
        EXPECT_EQ(peeked->app->shortVersion, u"2.0"_s);
        ASSERT_EQ(peeked->apps.size(), 2);
        EXPECT_EQ(peeked->apps.at(0).fileName, u"Example.app"_s);
        EXPECT_EQ(peeked->apps.at(0).bundleID, app.bundleIdentifier);
        EXPECT_EQ(peeked->apps.at(0).teamID, QString::fromUtf16(team));
        EXPECT_EQ(peeked->apps.at(1).fileName, u"Other.app"_s);
        EXPECT_EQ(peeked->apps.at(1).teamID, std::nullopt);
        EXPECT_EQ(workFolders(u"qm-peek-"_s), QStringList());
    }

    QDir(testRoot() + u"/package"_s).mkpath(u"."_s);
    const QString package = testRoot() + u"/package/Example.pkg"_s;
    ASSERT_TRUE(ArchiveBuilder().file(u"Payload"_s, "payload").write(package, ArchiveBuilder::Format::package));
    EXPECT_FALSE(peek(package));
    EXPECT_FALSE(peek(onDisk(u"broken.zip"_s, "PK\x03\x04 not really")));
    EXPECT_FALSE(peek(testRoot() + u"/missing.dmg"_s));
    EXPECT_EQ(workFolders(u"qm-peek-"_s), QStringList());
}
