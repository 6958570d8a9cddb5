#include "backups/RollbackArchives.h"

#include "StoreAgeFixture.h"
#include "backups/BundleInfo.h"
#include "platform/Archiver.h"
#include "platform/SystemPaths.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/FakeBundleReplacer.h"
#include "support/FakePrivateSize.h"
#include "support/FakeRestoreFallbacks.h"
#include "support/ImmutableItem.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

constexpr auto hour = std::chrono::hours(1);
const QString editorID = QStringLiteral("com.acme.editor");

class RollbackArchivesTest : public StoreAgeFixture
{
protected:
    QString applications() const { return testRoot() + "/Applications"; }

    QString installEditor(const QString &version) const
    {
        return AppBundleBuilder("Editor").identifier(editorID).shortVersion(version).build(applications());
    }

    // A zip of an Editor bundle of `version` (and `identifier`) kept in `folder` `age` ago.
    QString keptZip(const QString &folder, const QString &version, std::chrono::minutes age,
                    const QString &identifier = editorID) const
    {
        const QString source = testRoot() + "/build-" + version;
        const QString app = AppBundleBuilder("Editor").identifier(identifier).shortVersion(version).build(source);
        const QString zip = folder + u'/' + version + ".zip";
        QDir().mkpath(folder);
        EXPECT_TRUE(ArchiveBuilder().tree(app, "Editor.app").write(zip, ArchiveBuilder::Format::zip));
        date(zip, age);
        return zip;
    }

    static QString shortVersion(const QString &app) { return readVersionAndBuild(app).version.value_or(QString()); }

    // Names in `folder` that a restore's work folder or stage would leave behind.
    static QStringList leftovers(const QString &folder)
    {
        return QDir(folder).entryList({"quillmoss-rb-*", ".quillmoss-*"},
                                      QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    Result<void, RestoreError> rollBack(const QString &app)
    {
        return settle(archives.rollBackToArchive(editorID, app));
    }

    SystemPaths paths{systemRoot()};
    std::unique_ptr<Archiver> archiver = Archiver::system(paths);
    FakeBundleReplacer replacer;
    FakeAppManagementCheck appManagement;
    FakeHelperBundleReplace helper;
    FakePrivateSize sizes;
    RollbackArchives archives{{store, defaults, *archiver, replacer, appManagement, helper, paths, sizes, clock}};
};

TEST_F(RollbackArchivesTest, AKeptVersionIsOfferedOnlyWithinTheRollbackWindow)
{
    struct Case {
        const char *name;
        std::optional<qint64> days;
        std::chrono::minutes age;
        bool offered;
    };
    const Case cases[] = {
        {"unset, 6 days", std::nullopt, 6 * day, true},
        {"unset, 8 days", std::nullopt, 8 * day, false},
        {"0, 23 hours", 0, 23 * hour, true},
        {"0, 25 hours", 0, 25 * hour, false},
        {"1, 25 hours", 1, 25 * hour, false},
        {"3, 2 days", 3, 2 * day, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(defaultRoot()).removeRecursively();
        if (c.days)
            defaults.setInteger("rollbackDays", *c.days);
        else
            defaults.remove("rollbackDays");
        const QString kept = archive(appFolder(), "2.0", c.age);
        archive(appFolder() + "/Forward", "2.2", c.age);

        EXPECT_EQ(archives.rollbackArchive(editorID), c.offered ? std::optional(kept) : std::nullopt);
        EXPECT_EQ(archives.forwardArchive(editorID).has_value(), c.offered);
    }
}

TEST_F(RollbackArchivesTest, TheNewestCandidateIsOfferedWithWhatWasKeptBesideIt)
{
    archive(appFolder(), "1.9", 3 * day);
    const QString bundle = appFolder() + "/Editor.app-backup";
    ASSERT_TRUE(writeFile(bundle + "/Contents/Info.plist", "<plist/>"));
    date(bundle, 2 * day);
    EXPECT_EQ(archives.rollbackArchive(editorID), bundle);
    EXPECT_FALSE(archives.forwardArchive(editorID));

    const QString newest = archive(appFolder(), "2.0", 1 * day);
    EXPECT_EQ(archives.rollbackArchive(editorID), newest);
    EXPECT_FALSE(archives.rollbackSettingsFolder(editorID));
    EXPECT_FALSE(archives.rollbackDataSummary(editorID));

    ASSERT_TRUE(writeFile(appFolder() + "/2.0.settings/other.plist", "<plist/>"));
    EXPECT_FALSE(archives.rollbackSettingsFolder(editorID));
    const QString prefs = settings(appFolder(), "2.0", 1 * day);
    EXPECT_EQ(archives.rollbackSettingsFolder(editorID), prefs);
    data(appFolder(), "2.0.data", 1 * day, false);
    EXPECT_FALSE(archives.rollbackDataSummary(editorID));
    const QString kept = data(appFolder(), "2.0.data", 1 * day);
    const std::optional<DataBackup::Summary> summary = archives.rollbackDataSummary(editorID);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->url, kept);
}

TEST_F(RollbackArchivesTest, ARollbackPutsTheKeptVersionInPlaceWithTheTemporaryFolderOnAnotherVolume)
{
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "no memory file system at /dev/shm";
    QTemporaryDir memory(QStringLiteral("/dev/shm/quillmoss-test-XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    const ScopedEnv temporary("TMPDIR", memory.path());
    const QString app = installEditor("2.1");
    keptZip(appFolder(), "2.0", 1 * day);

    const Result<void, RestoreError> result = rollBack(app);

    ASSERT_TRUE(result) << result.error().message().toStdString();
    EXPECT_EQ(shortVersion(app), "2.0");
    EXPECT_EQ(QDir(applications()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Editor.app"});
    EXPECT_TRUE(QDir(memory.path()).isEmpty());
    EXPECT_TRUE(appManagement.asked().isEmpty());
}

TEST_F(RollbackArchivesTest, AnArchiveThatHoldsNoRightAppChangesNothing)
{
    struct Case {
        const char *name;
        std::function<void(const QString &zip)> make;
        int code;
    };
    const QString zip = appFolder() + "/2.0.zip";
    const Case cases[] = {
        {"no app",
         [](const QString &path) {
             ArchiveBuilder().file("Editor/readme.txt", "hi").write(path, ArchiveBuilder::Format::zip);
         },
         4},
        {"an app linked from elsewhere",
         [this](const QString &path) {
             ArchiveBuilder()
                 .tree(AppBundleBuilder("Editor").identifier(editorID).build(testRoot() + "/linked"), "Real")
                 .symlink("Editor.app", "Real")
                 .write(path, ArchiveBuilder::Format::zip);
         },
         4},
        {"another identifier", [this](const QString &) { keptZip(appFolder(), "2.0", 1 * day, "com.other.editor"); },
         4},
        {"not a zip", [](const QString &path) { writeFile(path, "not a zip at all"); }, 259},
        {"a name that climbs out",
         [](const QString &path) {
             ArchiveBuilder().file("../../Escaped.app/x", "x").write(path, ArchiveBuilder::Format::zip);
         },
         259},
    };
    const QString app = installEditor("2.1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(appFolder()).removeRecursively();
        QDir().mkpath(appFolder());
        c.make(zip);
        date(zip, 1 * day);

        const Result<void, RestoreError> result = rollBack(app);

        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code(), c.code) << result.error().message().toStdString();
        EXPECT_EQ(shortVersion(app), "2.1");
        EXPECT_TRUE(leftovers(QDir::tempPath()).isEmpty()) << leftovers(QDir::tempPath()).join(' ').toStdString();
        EXPECT_TRUE(leftovers(applications()).isEmpty());
        EXPECT_TRUE(replacer.calls().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(testRoot() + "/Escaped.app"));
}

TEST_F(RollbackArchivesTest, NoKeptVersionIsNoSuchFile)
{
    const QString app = installEditor("2.1");
    archive(appFolder(), "2.0", 9 * day);
    const Result<void, RestoreError> result = rollBack(app);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), 4);
}

TEST_F(RollbackArchivesTest, ABundleOfTheOlderLayoutIsCopiedIntoPlace)
{
    const QString app = installEditor("2.1");
    const QString bundle = appFolder() + "/Editor.app-backup";
    AppBundleBuilder("Editor").identifier(editorID).shortVersion("1.5").build(testRoot() + "/old");
    ASSERT_TRUE(QDir().mkpath(appFolder()));
    ASSERT_TRUE(QDir().rename(testRoot() + "/old/Editor.app", bundle));
    date(bundle, 1 * day);

    const Result<void, RestoreError> result = rollBack(app);

    ASSERT_TRUE(result) << result.error().message().toStdString();
    EXPECT_EQ(shortVersion(app), "1.5");
    EXPECT_EQ(shortVersion(bundle), "1.5");
}

TEST_F(RollbackArchivesTest, ARefusedReplaceGoesToTheHelperOnlyWhenAppManagementAllowsIt)
{
    struct Case {
        const char *name;
        AppManagementCheck::Verdict verdict;
        std::optional<QString> helperRefuses;
        std::optional<RestoreError::Case> failure;
        const char *version;
    };
    const Case cases[] = {
        {"helper may retry", AppManagementCheck::Verdict::helperMayRetry, std::nullopt, std::nullopt, "2.0"},
        {"helper refuses", AppManagementCheck::Verdict::helperMayRetry, QStringLiteral("denied"),
         RestoreError::Case::helperFailed, "2.1"},
        {"blocked", AppManagementCheck::Verdict::blocked, std::nullopt, RestoreError::Case::blockedByAppManagement,
         "2.1"},
        {"refusal stands", AppManagementCheck::Verdict::refusalStands, std::nullopt, RestoreError::Case::fileOperation,
         "2.1"},
    };
    replacer.refuseWith = EACCES;
    const QString app = installEditor("2.1");
    keptZip(appFolder(), "2.0", 1 * day);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHelperBundleReplace caseHelper;
        caseHelper.refuseWith = c.helperRefuses;
        FakeAppManagementCheck check;
        check.verdict = c.verdict;
        RollbackArchives refused{{store, defaults, *archiver, replacer, check, caseHelper, paths, sizes, clock}};

        const Result<void, RestoreError> result = settle(refused.rollBackToArchive(editorID, app));

        EXPECT_EQ(check.asked(), QStringList{app});
        const bool helperAsked = c.verdict == AppManagementCheck::Verdict::helperMayRetry;
        ASSERT_EQ(caseHelper.calls().size(), helperAsked ? 1 : 0);
        if (helperAsked) {
            EXPECT_EQ(caseHelper.calls().first().at(0), app);
            EXPECT_EQ(caseHelper.calls().first().at(2), editorID);
        }
        EXPECT_EQ(result ? std::nullopt : std::optional(result.error().value), c.failure);
        EXPECT_EQ(shortVersion(app), c.version);
        EXPECT_TRUE(leftovers(QDir::tempPath()).isEmpty());
        if (c.verdict == AppManagementCheck::Verdict::helperMayRetry && !c.helperRefuses)
            installEditor("2.1");
    }
}

TEST_F(RollbackArchivesTest, KeepingAForwardCopyTwiceLeavesOnlyTheSecond)
{
    auto stage = [this](const QString &label) {
        const QString staging = defaultRoot() + "/.staging/" + label;
        const QString staged = archive(staging, label, 0min);
        settings(staging, label, 0min);
        data(staging, label + ".data", 0min);
        return staged;
    };
    const QString forward = appFolder() + "/Forward";
    for (const QString &label : {QStringLiteral("2.1"), QStringLiteral("2.2")}) {
        const QString staged = stage(label);
        EXPECT_TRUE(QCoro::waitFor(archives.keepForwardVersion(staged, editorID))) << label.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(staged).path())) << label.toStdString();
    }
    EXPECT_EQ(QDir(forward).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"2.2.data", "2.2.settings", "2.2.zip"}));
    EXPECT_EQ(archives.forwardArchive(editorID), forward + "/2.2.zip");
}

TEST_F(RollbackArchivesTest, AForwardCopyThatCannotMoveStaysStagedAndTheOlderOneStays)
{
    const QString forward = appFolder() + "/Forward";
    const QString older = archive(forward, "2.1", 1 * hour);
    const QString staged = archive(defaultRoot() + "/.staging/A", "2.2", 0min);
    const QString asides = data(defaultRoot() + "/.staging/A", "2.2.data", 0min);
    {
        // Nothing may rename it, so the move fails.
        const ImmutableItem pinned(staged);
        if (!pinned.applied())
            GTEST_SKIP() << "this file system keeps no immutable flag";

        EXPECT_FALSE(QCoro::waitFor(archives.keepForwardVersion(staged, editorID)));
    }
    EXPECT_TRUE(QFileInfo::exists(staged));
    EXPECT_TRUE(QFileInfo::exists(older));
    // The set-aside data is not left for the sweep of staging folders.
    EXPECT_EQ(trash.trashed(), QStringList{asides});
}

TEST_F(RollbackArchivesTest, AForwardCopyIsDiscardedWhenTheStoreIsNotThere)
{
    for (const bool trashRefuses : {false, true}) {
        SCOPED_TRACE(trashRefuses ? "the Trash refuses" : "the Trash takes it");
        trash.refuses = trashRefuses;
        const QString staged = archive(defaultRoot() + "/.staging/A", "2.2", 0min);
        const QString asides = data(defaultRoot() + "/.staging/A", "2.2.data", 0min);
        chooseLocation(drive());

        EXPECT_FALSE(QCoro::waitFor(archives.keepForwardVersion(staged, editorID)));

        // Set-aside data is never deleted: while the Trash refuses it, its staging folder stays.
        EXPECT_EQ(QFileInfo::exists(asides), trashRefuses);
        EXPECT_EQ(QFileInfo::exists(QFileInfo(staged).path()), trashRefuses);
        EXPECT_TRUE(trash.trashed().contains(asides));
        EXPECT_FALSE(QFileInfo::exists(appFolder() + "/Forward"));
    }
}

TEST_F(RollbackArchivesTest, DiscardingTakesTheArchiveWithItsCompanions)
{
    archive(appFolder(), "1.9", 2 * day);
    const QString rollback = archive(appFolder(), "2.0", 1 * day);
    settings(appFolder(), "2.0", 1 * day);
    data(appFolder(), "2.0.data", 1 * day);
    const QString forward = archive(appFolder() + "/Forward", "2.2", 1 * hour);
    settings(appFolder() + "/Forward", "2.2", 1 * hour);

    QCoro::waitFor(archives.discardRollbackArchive(editorID));
    QCoro::waitFor(archives.discardForwardArchive(editorID));

    EXPECT_EQ(QDir(appFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"1.9.zip"});
    EXPECT_EQ(trash.trashed(), QStringList{appFolder() + "/2.0.data"});
}

TEST_F(RollbackArchivesTest, TheHelperGetsTheReplacementWhenTheSystemRefusedTheSwapItself)
{
    const QString app = installEditor("2.1");
    keptZip(appFolder(), "2.0", 1 * day);
    appManagement.verdict = AppManagementCheck::Verdict::helperMayRetry;
    helper.refuseWith = QStringLiteral("not this time");
    {
        // The swap itself is refused, after the replacement was staged beside the app.
        const ImmutableItem pinned(app);
        if (!pinned.applied())
            GTEST_SKIP() << "this file system keeps no immutable flag";
        EXPECT_FALSE(rollBack(app));
    }
    ASSERT_EQ(helper.calls().size(), 1);
    EXPECT_EQ(helper.calls().first().at(2), editorID);
    EXPECT_EQ(shortVersion(app), "2.1");
    EXPECT_TRUE(leftovers(applications()).isEmpty());
}

} // namespace
