#include "app/BackupStoreHooks.h"

#include "backups/BackupApps.h"
#include "backups/BackupHousekeeping.h"
#include "backups/DataManifest.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "backups/StagedArchive.h"
#include "platform/Archiver.h"
#include "support/Eventually.h"
#include "support/FakeBundleReplacer.h"
#include "support/FakePrivateSize.h"
#include "support/FakeRestoreFallbacks.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/ModelFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

const QString appID = QStringLiteral("com.example.a");

QString root()
{
    return testHome() + "/.local/share/Quillmoss/Rollback.noindex";
}

QString appFolder()
{
    return root() + u'/' + appID;
}

// The store's own pass, counted once it ended.
QCoro::Task<void> countedPrune(std::function<QCoro::Task<void>()> prune, int *ended)
{
    co_await prune();
    ++*ended;
}

} // namespace

class BackupStoreHooks : public ModelFixture
{
protected:
    std::unique_ptr<QuillmossModel> wiredModel()
    {
        ModelServices services = makeServices();
        installBackupStore(services, housekeeping, apps, archives);
        services.pruneBackupStore = [prune = services.pruneBackupStore, this] { return countedPrune(prune, &prunes); };
        history = std::make_unique<HistoryStore>(folders, defaults, clock);
        auto model = std::make_unique<QuillmossModel>(environment(defaults, activities), std::move(services));
        connectBackupStore(*model, housekeeping, apps);
        // The pass at start works on the store in the background; each test starts after it.
        EXPECT_TRUE(eventually([this] { return prunes == 1; }));
        return model;
    }

    // A file at `path` kept `hours` before the clock's now.
    void keep(const QString &path, int hours)
    {
        ASSERT_TRUE(writeFile(path, "PK"));
        ASSERT_TRUE(setModificationDate(path, clock.now().addSecs(-3600 * hours)));
    }

    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    RollbackStore store{defaults, folders, volumes, copier};
    SystemPaths paths{systemRoot()};
    std::unique_ptr<Archiver> archiver = Archiver::system(paths);
    FakeBundleReplacer replacer;
    FakeAppManagementCheck appManagement;
    FakeHelperBundleReplace helper;
    FakePrivateSize sizes;
    BackupHousekeeping housekeeping{store, defaults, folders, paths, clock};
    BackupApps apps{store, *archiver, clock};
    RollbackArchives archives{{store, defaults, *archiver, replacer, appManagement, helper, paths, sizes, clock}};
    int prunes = 0;
};

TEST_F(BackupStoreHooks, TheStoreIsPrunedAtStart)
{
    keep(root() + "/.staging/CRASHED/1.0.zip", 0);
    ASSERT_TRUE(setModificationDate(root() + "/.staging/CRASHED", clock.now().addDays(-2)));

    const auto model = wiredModel();

    EXPECT_FALSE(QFileInfo::exists(root() + "/.staging/CRASHED"));
}

TEST_F(BackupStoreHooks, AScanMarksAReturnedAppAndTheUsersDecisionIsKept)
{
    QDir().mkpath(appFolder());
    BackupApps::writeKeptAppInfo({"A", "A.app", Timestamp::fromDateTime(clock.now().addDays(-3)), {}, {}}, appID,
                                 root());
    DataBackup::Manifest manifest;
    manifest.bundleID = appID;
    manifest.version = "1.0";
    manifest.date = Timestamp::fromDateTime(clock.now().addDays(-4));
    QDir().mkpath(appFolder() + "/Snapshot/1.0.data");
    ASSERT_TRUE(DataBackup::writeManifest(manifest, appFolder() + "/Snapshot/1.0.data"));
    const auto model = wiredModel();

    model->applyScanResults({makeRecord(appID)}, {});

    ASSERT_TRUE(eventually([&] { return model->waitingReturnIDs() == QSet<QString>{appID}; }));
    EXPECT_TRUE(BackupApps::readKeptAppInfo(appID, root())->returnedAt);
    model->stopWaitingForReturn(appID);
    EXPECT_TRUE(eventually([] { return BackupApps::readKeptAppInfo(appID, root())->returnHandled == true; }));
}

TEST_F(BackupStoreHooks, TheUndoAndRollbackAnswersReadTheStore)
{
    const auto model = wiredModel();
    const AppRecord record = makeRecord(appID);
    EXPECT_FALSE(model->undoVersion(record));
    EXPECT_FALSE(model->hasRollbackSettings(record));

    keep(appFolder() + "/Forward/2.0 (200).zip", 1);
    keep(appFolder() + "/0.9.zip", 1);
    keep(appFolder() + "/0.9.settings/preferences.plist", 1);

    EXPECT_EQ(model->undoVersion(record), "2.0 (200)");
    EXPECT_TRUE(model->hasRollbackSettings(record));
}

TEST_F(BackupStoreHooks, LoweringTheKeptVersionCountTrimsEveryApp)
{
    const auto model = wiredModel();
    model->setRollbackKeep(3);
    for (int i = 1; i <= 3; ++i)
        keep(appFolder() + QStringLiteral("/1.%1.zip").arg(i), 10 - i);

    model->setRollbackKeep(1);

    EXPECT_TRUE(eventually([] { return QDir(appFolder()).entryList({"*.zip"}) == QStringList{"1.3.zip"}; }));
}

TEST_F(BackupStoreHooks, ARunWithoutAGuiKeepsNoIcon)
{
    installKeptAppIcons();
    QDir().mkpath(appFolder());
    BackupApps::reconcileKeptAppSidecars({{appID, {"A", testRoot() + "/A.app"}}}, root(),
                                         Timestamp::fromDateTime(clock.now()));
    BackupApps::setIconRenderer({});
    EXPECT_TRUE(BackupApps::readKeptAppInfo(appID, root()));
    EXPECT_FALSE(BackupApps::keptAppIcon(appID, root()));
}
