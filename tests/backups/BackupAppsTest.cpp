/*
 * Checks the sidecar and icon kept in an app's backup folder, and the reinstalling of a kept app
 * from its zip. A reconcile compares a map of installed apps with the sidecars on disk and writes
 * only what changed; tests set up the earlier state, reconcile at the fake clock's time and read
 * the sidecar back. Icons are drawn through a renderer set for the whole class, so the fixture
 * puts in a counting stub before each test and clears it afterwards. Reinstall tests unpack real
 * archives into an Applications folder under the test's root.
 */
#include "backups/BackupApps.h"

#include "StoreAgeFixture.h"
#include "platform/Archiver.h"
#include "platform/SystemPaths.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

using Info = BackupApps::Info;
constexpr auto hour = std::chrono::hours(1);
const QString editorID = QStringLiteral("com.acme.editor");

class BackupAppsTest : public StoreAgeFixture
{
protected:
    void SetUp() override
    {
        StoreAgeFixture::SetUp();
        BackupApps::setIconRenderer([this](const QString &) {
            ++renders;
            // Empty bytes stand for a run that cannot draw; no icon file may come of them.
            return renderHeadless ? QByteArray() : QByteArray("\x89PNG icon");
        });
        // Sidecars and icons are not written into a missing folder, so nearly every test here
        // needs it made first.
        QDir().mkpath(appFolder());
    }
    void TearDown() override
    {
        // The renderer captures this fixture, so it must not stay set once the fixture is gone.
        BackupApps::setIconRenderer({});
        StoreAgeFixture::TearDown();
    }

    Timestamp now() const { return Timestamp::fromDateTime(clock.now()); }
    Timestamp before(std::chrono::minutes age) const { return Timestamp::fromDateTime(ago(age)); }
    QString sidecar() const { return appFolder() + "/.quillmoss-app.json"; }
    QString icon() const { return appFolder() + "/.quillmoss-icon.png"; }

    // A map with one app under the fixed identifier. A different name changes the bundle path too,
    // which is how a rename is played; no bundle is built there.
    BackupApps::InstalledApps installed(const QString &name = "Editor") const
    {
        return {{editorID, {name, testRoot() + "/Applications/" + name + ".app"}}};
    }

    std::optional<Info> stored() const { return BackupApps::readKeptAppInfo(editorID, defaultRoot()); }

    int renders = 0;
    bool renderHeadless = false;
    SystemPaths paths{systemRoot()};
    std::unique_ptr<Archiver> archiver = Archiver::system(paths);
    // Declared after the archiver it dereferences, since members are built in the order they are
    // declared.
    BackupApps apps{store, *archiver, clock};
};

TEST_F(BackupAppsTest, TheSidecarIsOneCompactObjectWithoutAbsentFields)
{
    // The half second can be held exactly in a double, so the equality check below is sound and
    // shows that fractions of a second survive.
    const Info info{"Editor", "Editor.app", Timestamp{800000000.5}, std::nullopt, true};
    const QByteArray bytes = BackupApps::encodeInfo(info);
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    // QJsonObject lists its keys sorted. The unset returnedAt has no key at all, rather than a
    // null value.
    EXPECT_EQ(object.keys(), (QStringList{"fileName", "name", "removedAt", "returnHandled"}));
    EXPECT_EQ(object.value("removedAt").toDouble(), 800000000.5);
    EXPECT_EQ(BackupApps::decodeInfo(bytes), info);

    // A missing name or file name, cut-off text, an array, or a date of the wrong type each make
    // the whole sidecar unreadable; no partial info comes back.
    for (const char *unreadable : {R"({"name":"Editor"})", R"({"fileName":"Editor.app"})", "{", "[]",
                                   R"({"name":"Editor","fileName":"Editor.app","removedAt":"yesterday"})"})
        EXPECT_FALSE(BackupApps::decodeInfo(unreadable)) << unreadable;
}

// Each row gives the stored info, whether the app is installed and under what name, the info
// expected afterwards, and whether the file was written at all.
TEST_F(BackupAppsTest, AReconcileFollowsTheStateTable)
{
    const Info current{"Editor", "Editor.app", std::nullopt, std::nullopt, std::nullopt};
    const Info removed{"Editor", "Editor.app", before(3 * day), std::nullopt, std::nullopt};
    struct Case {
        const char *name;
        std::optional<Info> before;
        bool isInstalled;
        QString installedName;
        std::optional<Info> after;
        bool written;
    };
    // A vanished app is stamped removed now, and one that comes back trades that for a return
    // stamped now. The return is forgotten once seven days have passed, or as soon as the app
    // vanishes again, its handled mark with it. Rows that expect no change must leave the file
    // alone.
    const Case cases[] = {
        {"none, installed", std::nullopt, true, "Editor", current, true},
        {"none, not installed", std::nullopt, false, "Editor", std::nullopt, false},
        {"current, installed", current, true, "Editor", current, false},
        {"current, installed under a new name", current, true, "Writer",
         Info{"Writer", "Writer.app", std::nullopt, std::nullopt, std::nullopt}, true},
        {"current, not installed", current, false, "Editor",
         Info{"Editor", "Editor.app", now(), std::nullopt, std::nullopt}, true},
        {"removed, not installed", removed, false, "Editor", removed, false},
        {"removed, installed", removed, true, "Editor", Info{"Editor", "Editor.app", std::nullopt, now(), std::nullopt},
         true},
        {"returned a week ago, installed", Info{"Editor", "Editor.app", std::nullopt, before(7 * day), true}, true,
         "Editor", current, true},
        {"returned yesterday, installed", Info{"Editor", "Editor.app", std::nullopt, before(1 * day), true}, true,
         "Editor", Info{"Editor", "Editor.app", std::nullopt, before(1 * day), true}, false},
        {"returned yesterday, not installed", Info{"Editor", "Editor.app", std::nullopt, before(1 * day), true}, false,
         "Editor", Info{"Editor", "Editor.app", now(), std::nullopt, std::nullopt}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(sidecar());
        if (c.before) {
            BackupApps::writeKeptAppInfo(*c.before, editorID, defaultRoot());
            // Dated two days back, so that a rewrite shows as a new modification time however soon
            // it follows.
            date(sidecar(), 2 * day);
        }
        // With no sidecar this is an invalid time. It equals another invalid one, so "none, not
        // installed" counts as unwritten, while a newly made file differs.
        const QDateTime untouched = QFileInfo(sidecar()).lastModified();

        BackupApps::reconcileKeptAppSidecars(c.isInstalled ? installed(c.installedName) : BackupApps::InstalledApps{},
                                             defaultRoot(), now());

        EXPECT_EQ(stored(), c.after);
        // Asks through a new QFileInfo, because one that has already read the file's facts may
        // answer from its cache.
        EXPECT_EQ(QFileInfo(sidecar()).lastModified() != untouched, c.written);
    }
}

// The first run draws nothing usable and the second draws the icon. The third finds it there and
// the fourth has no app installed, so the renderer runs twice in all.
TEST_F(BackupAppsTest, TheIconIsDrawnOnceWhileTheAppIsInstalledAndAgainAfterAHeadlessRun)
{
    renderHeadless = true;
    BackupApps::reconcileKeptAppSidecars(installed(), defaultRoot(), now());
    EXPECT_FALSE(BackupApps::keptAppIcon(editorID, defaultRoot()));

    renderHeadless = false;
    BackupApps::reconcileKeptAppSidecars(installed(), defaultRoot(), now());
    BackupApps::reconcileKeptAppSidecars(installed(), defaultRoot(), now());
    BackupApps::reconcileKeptAppSidecars({}, defaultRoot(), now());

    EXPECT_EQ(renders, 2);
    // Still there after the last run, in which the app was no longer installed.
    EXPECT_EQ(BackupApps::keptAppIcon(editorID, defaultRoot()), icon());
    EXPECT_EQ(readFile(icon()), QByteArray("\x89PNG icon"));
}

TEST_F(BackupAppsTest, NothingIsWrittenIntoAFolderThatIsNotThere)
{
    QDir(appFolder()).removeRecursively();
    BackupApps::writeKeptAppInfo(Info{"Editor", "Editor.app", {}, {}, {}}, editorID, defaultRoot());
    BackupApps::saveKeptAppIcon(testRoot() + "/Editor.app", editorID, defaultRoot());
    BackupApps::reconcileKeptAppSidecars(installed(), defaultRoot(), now());
    EXPECT_FALSE(QFileInfo::exists(appFolder()));
    // The missing folder is noticed before the renderer is called, so no icon is drawn in vain.
    EXPECT_EQ(renders, 0);
}

TEST_F(BackupAppsTest, ACorruptSidecarIsReplacedOnlyWhileTheAppIsInstalled)
{
    // Cut off in the middle of the object, so it cannot be decoded. While the app is absent there
    // is no name to write in its place, and the bytes stay as they are.
    ASSERT_TRUE(writeFile(sidecar(), "{\"name\":"));
    BackupApps::reconcileKeptAppSidecars({}, defaultRoot(), now());
    EXPECT_EQ(readFile(sidecar()), QByteArray("{\"name\":"));

    BackupApps::reconcileKeptAppSidecars(installed(), defaultRoot(), now());
    EXPECT_EQ(stored(), (Info{"Editor", "Editor.app", std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(BackupAppsTest, AReturnedAppWaitsWithADataBackupUntilHandledOrAWeekPassed)
{
    // Asks afresh at each call, because the answer depends on the clock, the sidecar and the data
    // backups.
    auto returnedIDs = [this] { return settle(apps.returnedAppIDs()); };
    BackupApps::writeKeptAppInfo(Info{"Editor", "Editor.app", before(2 * day), std::nullopt, std::nullopt}, editorID,
                                 defaultRoot());
    // Turns the removal of two days ago into a return stamped with the clock's present time.
    QCoro::waitFor(apps.updateKeptAppSidecars(installed()));
    ASSERT_TRUE(stored()->returnedAt);
    // Returned, but with no data backup to offer, so it does not wait yet.
    EXPECT_TRUE(returnedIDs().isEmpty());
    EXPECT_FALSE(BackupApps::isReturnWaiting(editorID, defaultRoot(), now()));

    data(appFolder() + "/Snapshot", "1.0 a.data", 3 * day);
    EXPECT_EQ(returnedIDs(), QSet<QString>{editorID});
    EXPECT_TRUE(BackupApps::isReturnWaiting(editorID, defaultRoot(), now()));

    const QDateTime start = clock.now();
    // A week is 7 × 86,400 = 604,800 seconds. One second short of it the app still waits; at
    // exactly a week it no longer does.
    clock.advance(std::chrono::seconds(604'799));
    EXPECT_EQ(returnedIDs(), QSet<QString>{editorID});
    clock.advance(1s);
    EXPECT_TRUE(returnedIDs().isEmpty());

    // Back inside the week, so the empty answer below can come only from the handled mark and not
    // from age.
    clock.setNow(start);
    QCoro::waitFor(apps.markReturnHandled(editorID));
    EXPECT_EQ(stored()->returnHandled, true);
    EXPECT_TRUE(returnedIDs().isEmpty());
}

class ReinstallTest : public BackupAppsTest
{
protected:
    QString destination() const { return systemRoot() + "/Applications"; }

    // Builds a real bundle and zips it as Editor.app into the editor's backup folder. Another
    // identifier gives a zip that lies in the right place but holds the wrong app.
    QString keptZip(const QString &identifier) const
    {
        const QString app =
            AppBundleBuilder("Editor").identifier(identifier).shortVersion("2.0").build(testRoot() + "/src");
        const QString zip = appFolder() + "/2.0.zip";
        EXPECT_TRUE(ArchiveBuilder().tree(app, "Editor.app").write(zip, ArchiveBuilder::Format::zip));
        return zip;
    }

    // Asks for the editor's identifier whatever the zip holds.
    Result<QString, RestoreError> reinstall(const QString &zip)
    {
        return settle(apps.restoreKeptApp(zip, editorID, destination()));
    }

    QStringList destinationEntries() const
    {
        // Hidden entries are listed too, so a leftover staging item would show up.
        return QDir(destination()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    void SetUp() override
    {
        BackupAppsTest::SetUp();
        QDir().mkpath(destination());
    }
};

TEST_F(ReinstallTest, TheKeptAppIsMovedIntoTheApplicationsFolder)
{
    const Result<QString, RestoreError> result = reinstall(keptZip(editorID));
    ASSERT_TRUE(result) << result.error().message().toStdString();
    EXPECT_EQ(*result, destination() + "/Editor.app");
    EXPECT_TRUE(QFileInfo::exists(*result + "/Contents/Info.plist"));
    EXPECT_EQ(destinationEntries(), QStringList{"Editor.app"});
}

TEST_F(ReinstallTest, AnExistingBundleIsNeverReplaced)
{
    // An Editor.app holding nothing but this file; any merge or replacement would change its
    // listing.
    ASSERT_TRUE(writeFile(destination() + "/Editor.app/mine", "keep"));
    const Result<QString, RestoreError> result = reinstall(keptZip(editorID));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), 516);
    EXPECT_EQ(readFile(destination() + "/Editor.app/mine"), QByteArray("keep"));
    EXPECT_EQ(QDir(destination() + "/Editor.app").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"mine"});
    // Nothing may be left beside the bundle either, such as a copy that could not take its place.
    EXPECT_EQ(destinationEntries(), QStringList{"Editor.app"});
}

TEST_F(ReinstallTest, AnArchiveWithoutTheRightAppInstallsNothing)
{
    struct Case {
        const char *name;
        // Called inside the loop and not while the table is built, since the cases all write to
        // the same zip path.
        std::function<QString()> make;
        int code;
    };
    const QString zip = appFolder() + "/2.0.zip";
    const Case cases[] = {
        {"corrupt",
         [&] {
             // Opens with a zip entry's signature, so only reading further shows that it is
             // broken.
             writeFile(zip, "PK\x03\x04 broken");
             return zip;
         },
         259},
        {"another identifier", [this] { return keptZip("com.other.editor"); }, 4},
        {"no app",
         [&] {
             ArchiveBuilder().file("readme.txt", "x").write(zip, ArchiveBuilder::Format::zip);
             return zip;
         },
         4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString, RestoreError> result = reinstall(c.make());
        ASSERT_FALSE(result);
        // The code tells an archive that cannot be read, 259, from one that opens but lacks the
        // wanted app, 4.
        EXPECT_EQ(result.error().code(), c.code);
        EXPECT_TRUE(destinationEntries().isEmpty()) << destinationEntries().join(' ').toStdString();
        // The unpacking folder in the temporary directory must be gone after a failure too.
        EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"quillmoss-ri-*"}, QDir::AllEntries).isEmpty());
    }
}

} // namespace
