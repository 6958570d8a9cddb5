/*
 * Checks the copy of an installed app that is made before an update replaces it. The steps run in
 * a fixed order: archivePreviousVersion zips the app into a staging folder,
 * snapshotDataBeforeUpdate puts its data beside the zip, and commitArchivedVersion moves the
 * result into the store. The staged path, or no value when nothing was staged, is handed from step
 * to step. The fixture supplies fakes for the clock, archiver, processes and volumes, so limits,
 * waits and failures can be set exactly. Reasons for a missing copy are read back from
 * UpdateSpace, the data outcome and the log.
 */
#include "backups/PreviousVersionArchive.h"

#include "DataFixture.h"
#include "StoreFixture.h"
#include "backups/AppDataBackups.h"
#include "backups/BackupHousekeeping.h"
#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/BeforeUpdateOutcomes.h"
#include "backups/DataManifest.h"
#include "backups/DataProgress.h"
#include "backups/KeptVersions.h"
#include "backups/StagedArchive.h"
#include "download/UpdateSpace.h"
#include "platform/Archiver.h"
#include "platform/PlistUserDefaults.h"
#include "platform/PropertyList.h"
#include "platform/SystemPaths.h"
#include "records/DataBackupSettings.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeArchiver.h"
#include "support/FakeClock.h"
#include "support/FakeFileCloner.h"
#include "support/FakePrivateSize.h"
#include "support/FakeProcessTable.h"
#include "support/Inspector.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;
using DataBackup::Outcome;

namespace {

const QString id = QStringLiteral("com.acme.example");

QString support()
{
    return testHome() + "/.local/share";
}

QString applications()
{
    return systemRoot() + "/Applications";
}

// "<folder>/<label>" of a staged or kept archive, to which a companion's suffix is added.
QString stem(const QString &archive)
{
    // Drops the four characters of ".zip", so the path has to end in that suffix: ".../2.0.zip"
    // becomes ".../2.0", to which ".data" or ".settings" is added.
    return archive.chopped(4);
}

// Turns the recorded outcome into its raw text, such as "driveMissing", so that tests can compare
// plain strings; no value means that nothing was recorded.
std::optional<QString> outcomeCase(const QString &bundleID)
{
    const std::optional<Outcome> outcome = DataBackup::takeBeforeUpdateOutcome(bundleID);
    return outcome ? std::optional(rawValue(outcome->value)) : std::nullopt;
}

// The stand-in that ships with the sources, two folders above this file.
QString standInDefaults()
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../dev/tools/defaults"));
}

// Yields 0 when the path cannot be read, so two missing paths would look like one device. Callers
// need to create the folders before they compare.
dev_t deviceOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(0);
}

} // namespace

class PreviousVersionArchiveTest : public StoreFixture
{
protected:
    QString appFolder() const { return defaultRoot() + u'/' + id; }

    // The keeper works on the fixture's own members, so a test can still steer it after it is
    // built, by advancing the clock, changing the volume's facts or making the fake zip fail.
    PreviousVersionArchive keeper(const Archiver &archiver, const QString &defaultsTool)
    {
        return PreviousVersionArchive(
            {store, data, defaults, space, archiver, defaultsTool, volumes, sizes, cloner, processes, clock});
    }
    // Keeps copies with the fake zip and without settings.
    PreviousVersionArchive quickKeeper() { return keeper(zip, testRoot() + "/no-such-defaults"); }

    // The bundle has a short version and no build number, so its label is the bare version, "2.0".
    // Repeated calls build at the same place in the applications folder.
    static QString example(const QString &version = "2.0")
    {
        return AppBundleBuilder("Example").identifier(id).shortVersion(version).build(applications());
    }

    // Gives the path of the staged zip, or no value when the copy was skipped or failed. The extra
    // bytes are the update's own and count against the free space.
    static std::optional<QString> archive(PreviousVersionArchive &keeper, const QString &app, qint64 extra = 0)
    {
        return settle(keeper.archivePreviousVersion(app, id, extra));
    }
    // A commit returns nothing, so tests judge it by the store, the staging folder and the
    // revision signal.
    static void commit(PreviousVersionArchive &keeper, const std::optional<QString> &staged)
    {
        QCoro::waitFor(keeper.commitArchivedVersion(staged, id));
    }

    // Without this setting snapshotDataBeforeUpdate copies nothing and records no outcome, so
    // tests about data have to call it first.
    void backUpEveryAppsData() { defaults.setBool(QString::fromUtf16(DataBackup::allAppsKey), true); }

    // The store's warnings since the last clear.
    QStringList rollbackWarnings() const
    {
        QStringList found;
        for (const LogLine &line : log.lines()) {
            // Filters by category and level, because the capture may hold other lines and the
            // tests count these warnings exactly.
            if (line.category == QLatin1String(lcRollback().categoryName()) && line.level == QtWarningMsg)
                found.append(line.text);
        }
        return found;
    }

    LogCapture log;
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    FakeProcessTable processes;
    FakeClock clock;
    UpdateSpace space;
    FakeArchiver zip;
    // Declared after the sizes, cloner, processes and clock it is given, because members are
    // initialized in the order of their declaration.
    AppDataBackups data{store, folders, volumes, sizes, cloner, processes, clock};
};

TEST_F(PreviousVersionArchiveTest, AKeptVersionGoesFromStagingIntoTheStoreWithItsSettingsAndData)
{
    const ScopedEnv inspector("QUILLMOSS_INSPECT", QCoreApplication::applicationDirPath() + "/quillmoss-inspect");
    const QString app =
        AppBundleBuilder("Example").identifier(id).shortVersion("2.0").version("200").build(applications());
    // Sets the execute bits, which are checked again after unpacking at the end of the test.
    ASSERT_TRUE(QFile::setPermissions(app + "/Contents/MacOS/Example",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // The target is relative to Contents, so the link also resolves in the unpacked copy.
    makeLink("MacOS/Example", app + "/Contents/current");
    writeDataFile(support() + u'/' + id + "/library.db", "rows");
    ASSERT_TRUE(PlistUserDefaults::open(folders.preferences(UserFolders::Create::Yes), id)->setString("theme", "dark"));
    backUpEveryAppsData();
    // Uses the system's archiver in place of the fake, since the archive has to be unpacked again
    // below.
    const std::unique_ptr<Archiver> bsdtar = Archiver::system(SystemPaths::fromEnvironment());
    PreviousVersionArchive kept = keeper(*bsdtar, standInDefaults());

    const std::optional<QString> staged = archive(kept, app);
    ASSERT_TRUE(staged);
    EXPECT_TRUE(staged->startsWith(defaultRoot() + "/.staging/"));
    EXPECT_EQ(QFileInfo(*staged).fileName(), "2.0 (200).zip");
    QCoro::waitFor(kept.snapshotDataBeforeUpdate(staged, app, id));
    // A snapshot that worked leaves no outcome to report and no progress entry behind.
    EXPECT_EQ(outcomeCase(id), std::nullopt);
    EXPECT_FALSE(DataProgress::shared().entry(id));
    // Created just before the commit, so the one change counted below belongs to the commit and
    // not to staging or the snapshot.
    QSignalSpy state(&BackupState::shared(), &BackupState::revisionChanged);
    commit(kept, staged);

    const QList<Backup> all = allKeptVersions(defaultRoot(), sizes);
    ASSERT_EQ(all.size(), 1);
    const Backup &backup = all.first();
    EXPECT_EQ(backup.url, appFolder() + "/2.0 (200).zip");
    EXPECT_EQ(backup.version, "2.0 (200)");
    // The date is the injected clock's time, which shows that the commit stamps the archive and
    // does not keep the time at which the zip was written.
    EXPECT_EQ(backup.date, Timestamp::fromDateTime(clock.now()));
    EXPECT_GT(backup.size, 0);
    ASSERT_TRUE(backup.data && backup.data->manifest);
    const DataBackup::Manifest &manifest = *backup.data->manifest;
    EXPECT_EQ(manifest.kind, "beforeUpdate");
    EXPECT_EQ(manifest.version, "2.0 (200)");
    ASSERT_EQ(manifest.locations.size(), 1);
    EXPECT_EQ(manifest.locations.at(0).path, support() + u'/' + id);
    EXPECT_EQ(readFile(backup.data->url + u'/' + id + "/library.db"), "rows");
    const auto settings = PropertyList::readFile(appFolder() + "/2.0 (200).settings/preferences.plist");
    ASSERT_TRUE(settings && settings->asDictionary());
    EXPECT_EQ(settings->asDictionary()->value("theme", PropertyValue(QString())).asString(), "dark");
    // The commit also removes the staging folder once its contents have moved.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(*staged).path()));
    // Waits for the count, because the signal may arrive after the commit has returned.
    EXPECT_TRUE(countReaches([&] { return state.count(); }, 1));

    // Reads the same store through the separate inspector program, whose JSON has to agree with
    // the list obtained in this process.
    const InspectorRun run = runInspector({"backups", "list", "--root", defaultRoot()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject listed = QJsonDocument::fromJson(run.out).object();
    // QJsonObject returns its keys sorted, so the expected names are in alphabetical order
    // whatever order they were written in.
    EXPECT_EQ(listed.keys(), (QStringList{"kept", "snapshots"}));
    EXPECT_TRUE(listed.value("snapshots").toArray().isEmpty());
    const QJsonObject printed = listed.value("kept").toArray().at(0).toObject();
    EXPECT_EQ(printed.keys(), (QStringList{"bundleID", "data", "date", "isForward", "size", "url", "version"}));
    EXPECT_EQ(printed.value("bundleID").toString(), id);
    EXPECT_EQ(printed.value("url").toString(), backup.url);
    EXPECT_EQ(printed.value("date").toString(), backup.date.toIso8601());
    EXPECT_FALSE(printed.value("isForward").toBool());
    EXPECT_EQ(printed.value("data").toObject().value("manifest").toObject().value("kind").toString(), "beforeUpdate");

    const QString out = testRoot() + "/unzipped";
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(bsdtar->unzip(backup.url, out));
    // The bundle itself is the archive's single top-level entry, with no parent folders around it.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Example.app"});
    EXPECT_TRUE(QFileInfo(out + "/Example.app/Contents/current").isSymLink());
    EXPECT_TRUE(QFileInfo(out + "/Example.app/Contents/MacOS/Example").isExecutable());
}

TEST_F(PreviousVersionArchiveTest, AFailedInstallLeavesNoTraceOfTheStagedCopy)
{
    backUpEveryAppsData();
    writeDataFile(support() + u'/' + id + "/library.db", "rows");
    PreviousVersionArchive kept = quickKeeper();
    const std::optional<QString> staged = archive(kept, example());
    ASSERT_TRUE(staged);
    QCoro::waitFor(kept.snapshotDataBeforeUpdate(staged, applications() + "/Example.app", id));
    ASSERT_TRUE(QFileInfo(stem(*staged) + ".data").isDir());

    // Zip and data share one staging folder, so removing the folder that holds the zip clears
    // both, as is needed when the install fails.
    removeContainingFolder(staged);
    // Hidden entries are included, so a forgotten dot file would fail the check as well.
    EXPECT_TRUE(QDir(defaultRoot() + "/.staging").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(appFolder()));
    // An install for which nothing was staged passes no value, and that has to do nothing.
    removeContainingFolder(std::nullopt);
}

TEST_F(PreviousVersionArchiveTest, ASecondCommitOfOneLabelReplacesWhatItBringsAndKeepsTheRest)
{
    PreviousVersionArchive kept = quickKeeper();
    const QString app = example();
    const std::optional<QString> first = archive(kept, app);
    ASSERT_TRUE(first);
    // Overwrites the fake zip with known text, so that after the second commit it is clear which
    // archive is in the store.
    writeDataFile(*first, "first archive");
    writeDataFile(stem(*first) + ".settings/preferences.plist", "first settings");
    writeDataFile(stem(*first) + ".data/library.db", "first data");
    commit(kept, first);

    const std::optional<QString> second = archive(kept, app);
    ASSERT_TRUE(second);
    // The second copy brings an archive and settings but no data, so the first one's data folder
    // has to stay next to the new zip.
    writeDataFile(*second, "second archive");
    writeDataFile(stem(*second) + ".settings/preferences.plist", "second settings");
    // Moves the clock so that the date checked below can come only from the second commit.
    clock.advance(60s);
    commit(kept, second);

    EXPECT_EQ(readFile(appFolder() + "/2.0.zip"), "second archive");
    EXPECT_EQ(readFile(appFolder() + "/2.0.settings/preferences.plist"), "second settings");
    EXPECT_EQ(readFile(appFolder() + "/2.0.data/library.db"), "first data");
    EXPECT_EQ(modificationDateOrDistantPast(appFolder() + "/2.0.zip"), Timestamp::fromDateTime(clock.now()));
    // With hidden entries listed too, this shows that replacing the items leaves no temporary or
    // set-aside names behind.
    EXPECT_EQ(QDir(appFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"2.0.data", "2.0.settings", "2.0.zip"}));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(*second).path()));
}

TEST_F(PreviousVersionArchiveTest, ACommitKeepsTheNewestVersionsUpToTheCountAndRunsTheHousekeeping)
{
    const SystemPaths paths(systemRoot());
    BackupHousekeeping housekeeping(store, defaults, folders, paths, clock);
    // Built by hand because keeper() passes no housekeeping, and it is the commit's call to it
    // that clears the old staging folder.
    PreviousVersionArchive kept({store, data, defaults, space, zip, testRoot() + "/no-such-defaults", volumes, sizes,
                                 cloner, processes, clock, &housekeeping});
    defaults.setInteger("rollbackKeep", 2);
    const QString crashed = defaultRoot() + "/.staging/CRASHED";
    writeDataFile(crashed + "/1.0.zip", "left over");
    // Two days before the fake clock's time, so the folder counts as abandoned and not as a copy
    // still being made.
    ASSERT_TRUE(setModificationDate(crashed, clock.now().addDays(-2)));

    for (const char *version : {"1.0", "1.1", "1.2"}) {
        const std::optional<QString> staged = archive(kept, example(version));
        ASSERT_TRUE(staged);
        writeDataFile(stem(*staged) + ".settings/preferences.plist", version);
        // Gives each version its own date, in the order of the commits, so which one is oldest is
        // never in doubt.
        clock.advance(60s);
        commit(kept, staged);
    }

    // With a count of 2, the third commit drops 1.0 together with its settings and leaves 1.1 and
    // 1.2 complete.
    EXPECT_EQ(QDir(appFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"1.1.settings", "1.1.zip", "1.2.settings", "1.2.zip"}));
    EXPECT_FALSE(QFileInfo::exists(crashed));
}

TEST_F(PreviousVersionArchiveTest, AnArchiveThatCannotBeRenamedKeepsTheEarlierVersionAndTheStagingFolder)
{
    // The app's folder on another volume: a rename into it fails as it would across drives.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/quillmoss-test-XXXXXX"));
    // The store's folder has to exist first: deviceOf gives 0 for a missing path, and the
    // comparison below would then prove nothing.
    makeFolder(defaultRoot());
    if (!elsewhere.isValid() || deviceOf(elsewhere.path()) == deviceOf(defaultRoot()))
        GTEST_SKIP() << "no second file system at /dev/shm";
    // The store stays on its own volume and only the app's folder leads elsewhere, so staging
    // works and the move at commit is what fails.
    makeLink(elsewhere.path(), appFolder());
    writeDataFile(appFolder() + "/2.0.zip", "earlier archive");
    writeDataFile(appFolder() + "/2.0.settings/preferences.plist", "earlier settings");

    PreviousVersionArchive kept = quickKeeper();
    const std::optional<QString> staged = archive(kept, example());
    ASSERT_TRUE(staged);
    writeDataFile(stem(*staged) + ".settings/preferences.plist", "new settings");
    QSignalSpy state(&BackupState::shared(), &BackupState::revisionChanged);
    commit(kept, staged);

    // When the archive cannot be moved, the settings must not be either; otherwise the earlier zip
    // would sit beside settings of a different copy.
    EXPECT_EQ(readFile(appFolder() + "/2.0.zip"), "earlier archive");
    EXPECT_EQ(readFile(appFolder() + "/2.0.settings/preferences.plist"), "earlier settings");
    // The staged copy is kept, not discarded, so the failed commit loses neither version.
    EXPECT_TRUE(QFileInfo(*staged).isFile());
    EXPECT_EQ(readFile(stem(*staged) + ".settings/preferences.plist"), "new settings");
    // Delivers signals that may still be queued, so a count of 0 means that none was sent and not
    // that it is late.
    QCoreApplication::processEvents();
    EXPECT_EQ(state.count(), 0);
}

TEST_F(PreviousVersionArchiveTest, WithTheChosenDriveMissingTheCopyIsStagedByDefaultAndDiscardedAtCommit)
{
    // The chosen drive's folder does not exist, which is how a disconnected drive looks to the
    // store.
    chooseLocation(drive());
    backUpEveryAppsData();
    writeDataFile(support() + u'/' + id + "/library.db", "rows");
    PreviousVersionArchive kept = quickKeeper();
    const QString app = example();

    const std::optional<QString> staged = archive(kept, app);
    ASSERT_TRUE(staged);
    EXPECT_TRUE(staged->startsWith(defaultRoot() + "/.staging/"));
    QCoro::waitFor(kept.snapshotDataBeforeUpdate(staged, app, id));
    // The data is not copied to the default place as a substitute; the reason is recorded and no
    // data folder appears beside the zip.
    EXPECT_EQ(outcomeCase(id), "driveMissing");
    EXPECT_FALSE(QFileInfo::exists(stem(*staged) + ".data"));

    commit(kept, staged);
    // The staged zip served during the install and is dropped here, so it never turns up as a kept
    // version in the default store.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(*staged).path()));
    EXPECT_TRUE(allKeptVersions(defaultRoot(), sizes).isEmpty());
    // The missing drive's path must not be created, or later checks would take a plain folder for
    // the drive.
    EXPECT_FALSE(QFileInfo::exists(drive()));
}

TEST_F(PreviousVersionArchiveTest, NoDataSnapshotWithoutAStagedArchiveOrWithDataBackupsOff)
{
    writeDataFile(support() + u'/' + id + "/library.db", "rows");
    PreviousVersionArchive kept = quickKeeper();
    const QString app = example();
    // Watches from the start, because a snapshot that is not wanted should not show progress even
    // for a moment.
    QSignalSpy progress(&DataProgress::shared(), &DataProgress::entriesChanged);

    backUpEveryAppsData();
    // Data backups are on here, so the missing archive alone has to stop the snapshot, and without
    // recording an outcome.
    QCoro::waitFor(kept.snapshotDataBeforeUpdate(std::nullopt, app, id));
    EXPECT_EQ(outcomeCase(id), std::nullopt);

    defaults.setBool(QString::fromUtf16(DataBackup::allAppsKey), false);
    const std::optional<QString> staged = archive(kept, app);
    ASSERT_TRUE(staged);
    QCoro::waitFor(kept.snapshotDataBeforeUpdate(staged, app, id));
    EXPECT_EQ(outcomeCase(id), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(stem(*staged) + ".data"));
    EXPECT_EQ(progress.count(), 0);
    // Committing no value must not even create the app's folder.
    QCoro::waitFor(kept.commitArchivedVersion(std::nullopt, id));
    EXPECT_FALSE(QFileInfo::exists(appFolder()));
}

TEST_F(PreviousVersionArchiveTest, AnAppStillRunningAfterFiveSecondsIsOpenAndItsDataStays)
{
    backUpEveryAppsData();
    writeDataFile(support() + u'/' + id + "/library.db", "rows");
    PreviousVersionArchive kept = quickKeeper();
    const QString app = example();
    const std::optional<QString> staged = archive(kept, app);
    ASSERT_TRUE(staged);
    // The executable lies inside the bundle, which is what makes the process count as this app
    // running.
    processes.start(41, app + "/Contents/MacOS/Example");
    QSignalSpy progress(&DataProgress::shared(), &DataProgress::entriesChanged);

    bool done = false;
    // The lambda is kept in a named variable because a coroutine lambda's captures live in the
    // lambda object, which therefore has to outlive the task.
    auto run = [&]() -> QCoro::Task<void> {
        co_await kept.snapshotDataBeforeUpdate(staged, app, id);
        done = true;
    };
    // A QCoro task starts at once and runs to its first suspension, so the wait is already under
    // way when the clock begins to move.
    QCoro::Task<void> task = run();
    // Nineteen steps of 250 ms make 4.75 seconds, just short of the limit. Events are processed
    // after each step so that the waiting coroutine can look again.
    for (int step = 0; step < 19 && !done; ++step) {
        clock.advance(250ms);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(done) << "gave up before five seconds";
    // The twentieth step reaches 5 seconds, at which the wait gives up.
    clock.advance(250ms);
    ASSERT_TRUE(eventually([&] { return done; }));
    EXPECT_EQ(outcomeCase(id), "appOpen");
    EXPECT_FALSE(QFileInfo::exists(stem(*staged) + ".data"));
    // Progress is never announced, since the copy does not begin while the app is open.
    EXPECT_EQ(progress.count(), 0);
}

TEST_F(PreviousVersionArchiveTest, TheLabelComesFromTheVersionAndBuildAndNamesEveryStagedItem)
{
    // The build is added in brackets unless it equals the version, and it stands alone when the
    // version is empty. Blank texts count as missing, and with neither the label is "previous". A
    // slash becomes a dash, because it would otherwise split the file name into folders.
    const struct Case {
        const char *name;
        std::optional<QString> version;
        std::optional<QString> build;
        const char *staged;
    } cases[] = {
        {"neither", std::nullopt, std::nullopt, "previous.zip"},
        {"a slash", "1.0/beta", std::nullopt, "1.0-beta.zip"},
        {"version and build", "2.1", "2100", "2.1 (2100).zip"},
        {"the same text", "2100", "2100", "2100.zip"},
        {"an empty version", "", "88", "88.zip"},
        {"blank texts", " ", "\t", "previous.zip"},
    };
    PreviousVersionArchive kept = quickKeeper();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppBundleBuilder builder("Example");
        builder.identifier(id);
        if (c.version)
            builder.shortVersion(*c.version);
        if (c.build)
            builder.version(*c.build);
        // Removes the previous case's bundle, so that a version or build left in it cannot reach a
        // case that sets none.
        QDir(applications() + "/Example.app").removeRecursively();
        const std::optional<QString> staged = archive(kept, builder.build(applications()));
        ASSERT_TRUE(staged);
        EXPECT_EQ(QFileInfo(*staged).fileName(), c.staged);
    }
}

TEST_F(PreviousVersionArchiveTest, TheCopyIsSkippedWhenTheAppIsTooLargeOrTheRoomTooSmall)
{
    using Skip = UpdateSpace::BackupSkip;
    // The limit of 5'000'000'000 bytes is itself allowed. Unknown free space does not stop the
    // copy. For an app of 1'000'000 bytes, 1'999'999 free is too little, and once the update adds
    // 1'000'000 of its own even 3'000'000 is not enough.
    const struct Case {
        const char *name;
        qint64 size;
        std::optional<qint64> free;
        qint64 extra;
        std::optional<Skip> skip;
    } cases[] = {
        {"one byte over the limit", 5'000'000'001, 100'000'000'000, 0, Skip::tooLarge(5'000'000'001)},
        {"at the limit with room", 5'000'000'000, 6'000'000'000, 0, std::nullopt},
        {"free space unknown", 4'000'000'000, std::nullopt, 0, std::nullopt},
        {"too little room", 1'000'000, 1'999'999, 0, Skip::lowSpace()},
        {"the update's own bytes count", 1'000'000, 3'000'000, 1'000'000, Skip::lowSpace()},
    };
    PreviousVersionArchive kept = quickKeeper();
    const QString app = example();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Supplies the size from memory, so the cases can speak of gigabytes while the bundle on
        // disk stays tiny.
        space.rememberAppSize(id, app, c.size);
        volumes.setFacts(c.free ? std::optional(VolumeInfo::Facts{"ext4", false, *c.free, 200'000'000'000})
                                : std::nullopt);
        // An older reason never outlives a new decision.
        space.setBackupSkip(id, Skip::tooLarge(1));
        // The fake's list of calls grows over the cases, so each one compares with the count
        // before it.
        const qsizetype zipsBefore = zip.calls().size();

        log.clear();

        const std::optional<QString> staged = archive(kept, app, c.extra);
        EXPECT_EQ(staged.has_value(), !c.skip);
        // A skipped copy never reaches the archiver; the decision is made before any zipping.
        EXPECT_EQ(zip.calls().size(), zipsBefore + (c.skip ? 0 : 1));
        EXPECT_EQ(space.takeBackupSkip(id), c.skip);
        EXPECT_EQ(rollbackWarnings().size(), c.skip ? 1 : 0);
    }
}

TEST_F(PreviousVersionArchiveTest, AStoreThatRefusesWritingOrIsMissingLeavesItsReason)
{
    using Skip = UpdateSpace::BackupSkip;
    PreviousVersionArchive kept = quickKeeper();
    const QString app = example();
    // In the first three cases nothing can be written at the default place, so nothing is staged.
    // In the last the default place works and the copy is staged, but the reason is recorded all
    // the same.
    const struct Case {
        const char *name;
        std::function<void()> setUp;
        bool staged;
        Skip skip;
        const char *reason;
    } cases[] = {
        {"read-only volume",
         [&] {
             volumes.setFacts(VolumeInfo::Facts{"ext4", true, 1LL << 30, 1LL << 32});
         },
         false, Skip::notWritable(), "read-only"},
        {"writing refused", [&] { volumes.setWritable(false); }, false, Skip::notWritable(), "read-only"},
        {"a file where the store's folder goes", [&] { writeDataFile(defaultRoot(), "in the way"); }, false,
         Skip::notWritable(), "read-only"},
        // Still staged by default to guard the install; the commit drops it.
        {"chosen drive missing", [&] { chooseLocation(drive()); }, true, Skip::unavailable(), "not available"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the earlier cases set up: the volume's facts, its refusal to write, the
        // chosen location and the file in the way.
        volumes.setFacts(VolumeInfo::Facts{"ext4", false, 1LL << 30, 1LL << 32});
        volumes.setWritable(true);
        defaults.remove(QString::fromUtf16(RollbackStore::locationKey));
        // Removes a plain file only; if the store's folder is already a directory, the call fails
        // and leaves it alone.
        QFile::remove(defaultRoot());
        c.setUp();
        log.clear();

        const std::optional<QString> staged = archive(kept, app);
        EXPECT_EQ(staged.has_value(), c.staged);
        EXPECT_EQ(space.takeBackupSkip(id), c.skip);
        const QStringList warnings = rollbackWarnings();
        // Exactly one warning for each attempt, so a reason is neither lost nor logged twice. The
        // log was cleared after the set-up, which keeps earlier lines out.
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        EXPECT_TRUE(warnings.first().contains(c.reason)) << warnings.first().toStdString();
        // Passes no value in the first three cases and the staged zip in the last; either way the
        // store has to stay empty.
        commit(kept, staged);
        EXPECT_TRUE(allKeptVersions(defaultRoot(), sizes).isEmpty());
    }
}

TEST_F(PreviousVersionArchiveTest, AZipThatFailsOrWritesNothingLeavesNoStagingFolder)
{
    PreviousVersionArchive kept = quickKeeper();
    const QString app = example();
    for (const FakeArchiver::Zip outcome : {FakeArchiver::Zip::fails, FakeArchiver::Zip::empty}) {
        // An archiver that produces an empty result is treated like one that fails, since
        // committing such a file would leave a kept version that cannot be restored.
        zip.zip = outcome;
        EXPECT_FALSE(archive(kept, app));
        // Holds whether the staging root itself is gone or merely empty, because QDir finds no
        // entries in either case.
        EXPECT_TRUE(QDir(defaultRoot() + "/.staging").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}
