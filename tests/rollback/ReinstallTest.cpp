#include "ForeignData.h"
#include "RollbackFixture.h"

#include "backups/KeptVersions.h"

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// Example was removed; the store keeps a version of it.
class ReinstallTest : public RollbackFixture
{
protected:
    // The sealed Example of `version` zipped into the app's folder of the store as "<label>.zip".
    Backup kept(const QString &version, const std::optional<QString> &build = {},
                const std::function<void(const QString &app)> &change = {})
    {
        const QString folder = testRoot() + QStringLiteral("/build-") + version;
        QDir(folder).removeRecursively();
        const QString app = sealed(folder, version, build);
        if (change)
            change(app);
        Backup backup;
        backup.bundleID = id();
        backup.version = build && *build != version ? QStringLiteral("%1 (%2)").arg(version, *build) : version;
        backup.url = appFolder() + u'/' + backup.version + QStringLiteral(".zip");
        QDir().mkpath(appFolder());
        EXPECT_TRUE(
            ArchiveBuilder().tree(app, QStringLiteral("Example.app")).write(backup.url, ArchiveBuilder::Format::zip));
        return backup;
    }

    void reinstall(const Backup &backup, bool withData)
    {
        center->reinstall(backup, QStringLiteral("Example"), withData);
        ASSERT_TRUE(eventually([this] {
            return !model->reinstallingIDs().contains(id()) && (model->completionNotice() || model->lastError());
        }));
        drainEvents();
    }
};

TEST_F(ReinstallTest, AnAppAlreadyInApplicationsIsLeftAsItIs)
{
    const Backup backup = kept(QStringLiteral("2.4.1"));
    sealed(applications(), QStringLiteral("3.0"));

    reinstall(backup, false);

    EXPECT_EQ(model->lastError(), QStringLiteral("Example is already in Applications, so nothing was changed."));
    EXPECT_EQ(versionOnDisk(), QStringLiteral("3.0"));
    EXPECT_TRUE(entriesFor(id()).isEmpty());
}

TEST_F(ReinstallTest, AVersionWithABuildIsShownShortAndRecordedWhole)
{
    const Backup backup = kept(QStringLiteral("2.4.1"), QStringLiteral("512"));
    ASSERT_TRUE(writeFile(appFolder() + QStringLiteral("/2.4.1 (512).settings/preferences.plist"), "<plist/>"));

    // With data asked for, but the app has no data backup: its settings alone come back.
    reinstall(backup, true);

    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Reinstalled Example 2.4.1."));
    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.4.1 (512)"));
    EXPECT_EQ(defaultsCalls(), (QStringList{QStringLiteral("import"), id(),
                                            appFolder() + QStringLiteral("/2.4.1 (512).settings/preferences.plist")}));
    const QList<HistoryEntry> entries = entriesFor(id());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].to, QStringLiteral("2.4.1 (512)"));
    EXPECT_EQ(entries[0].from, QString());
    EXPECT_EQ(entries[0].source, QStringLiteral("Backup"));
    EXPECT_EQ(entries[0].appPath, QUrl::fromLocalFile(bundle()));
    ASSERT_TRUE(entries[0].verification);
    EXPECT_TRUE(entries[0].verification->signatureValid);
    EXPECT_EQ(entries[0].verification->sameDeveloper, std::nullopt);
}

TEST_F(ReinstallTest, TheNewestDataBackupComesBackWithTheApp)
{
    sealed(applications(), QStringLiteral("2.4.1"));
    ASSERT_TRUE(writeFile(dataFile(), "rows kept"));
    const DataBackup::Outcome outcome =
        QCoro::waitFor(data.snapshotData(bundle(), id(), QStringLiteral("2.4.1"), DataBackup::SnapshotKind::manual));
    ASSERT_EQ(outcome.value, DataBackup::OutcomeCase::saved);
    QDir(bundle()).removeRecursively();
    ASSERT_TRUE(writeFile(dataFile(), "rows since"));
    const Backup backup = kept(QStringLiteral("2.4.1"));

    reinstall(backup, true);

    EXPECT_EQ(model->completionNotice(), QStringLiteral("Reinstalled Example 2.4.1 with its settings and data."));
    EXPECT_EQ(dataOnDisk(), "rows kept");
    EXPECT_EQ(entriesFor(id()).first().note, std::nullopt);
}

TEST_F(ReinstallTest, DataThatIsNotTheAppsOwnStaysOutAndTheNoticeSaysSo)
{
    const ForeignDataPlaces places{id(), dataFolder(), support() + QStringLiteral("/com.example.other"),
                                   testRoot() + QStringLiteral("/outside")};
    ASSERT_TRUE(writeFile(places.other + QStringLiteral("/data.db"), "another app's rows"));
    ASSERT_TRUE(writeFile(places.outside + QStringLiteral("/data.db"), "outside"));
    for (const ForeignData &c : foreignDataCases(places)) {
        SCOPED_TRACE(c.name);
        QDir(bundle()).removeRecursively();
        ASSERT_TRUE(ownFolderAgain(dataFolder()));
        sealed(applications(), QStringLiteral("2.4.1"));
        ASSERT_TRUE(writeFile(dataFile(), "rows kept"));
        clock.advance(std::chrono::hours(1));
        const DataBackup::Outcome outcome = QCoro::waitFor(
            data.snapshotData(bundle(), id(), QStringLiteral("2.4.1"), DataBackup::SnapshotKind::manual));
        ASSERT_EQ(outcome.value, DataBackup::OutcomeCase::saved);
        const std::optional<DataBackup::Snapshot> snapshot = data.latestDataBackup(id());
        ASSERT_TRUE(snapshot);
        QDir(bundle()).removeRecursively();
        ASSERT_TRUE(writeFile(dataFile(), "rows since"));
        const Backup backup = kept(QStringLiteral("2.4.1"));
        if (!c.make(snapshot->url)) {
            EXPECT_NE(::geteuid(), 0u) << "the case could not be made";
            continue;
        }
        const auto everything = [&] {
            return folderSnapshot(places.own) + folderSnapshot(places.other) + folderSnapshot(places.outside)
                   + folderSnapshot(snapshot->url);
        };
        const QStringList before = everything();
        model->dismissCompletionNotice();

        reinstall(backup, true);

        EXPECT_EQ(model->completionNotice(),
                  QStringLiteral("Reinstalled Example 2.4.1, but its data couldn’t be put back."));
        EXPECT_EQ(versionOnDisk(), QStringLiteral("2.4.1"));
        EXPECT_EQ(everything(), before);
    }
    EXPECT_EQ(readFile(places.other + QStringLiteral("/data.db")), "another app's rows");
}

TEST_F(ReinstallTest, ASealThatNoLongerHoldsIsInstalledButReported)
{
    const Backup backup = kept(QStringLiteral("2.4.1"), std::nullopt, [](const QString &app) {
        ASSERT_TRUE(writeFile(app + QStringLiteral("/Contents/Resources/added.txt"), "after the seal"));
    });

    reinstall(backup, false);

    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.4.1"));
    EXPECT_EQ(model->completionNotice(),
              QStringLiteral("Reinstalled Example 2.4.1, but it didn’t pass Quillmoss’s checks."));
    const QList<HistoryEntry> entries = entriesFor(id());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].outcome.value.index(),
              HistoryEntry::Outcome::Value(HistoryEntry::Outcome::Installed{}).index());
    ASSERT_TRUE(entries[0].verification);
    EXPECT_FALSE(entries[0].verification->signatureValid);
}

TEST_F(ReinstallTest, ASecondClickWhileOneRunsDoesNothing)
{
    const Backup backup = kept(QStringLiteral("2.4.1"));

    center->reinstall(backup, QStringLiteral("Example"), false);
    center->reinstall(backup, QStringLiteral("Example"), false);
    ASSERT_TRUE(eventually([this] { return model->completionNotice().has_value(); }));
    drainEvents();

    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_EQ(entriesFor(id()).size(), 1);
}

TEST_F(ReinstallTest, ABundleThatCannotBeReadAsAnAppIsTakenOutAgain)
{
    // Background-only, with no feed: the scan passes it over.
    const QString app = AppBundleBuilder(QStringLiteral("Example"))
                            .identifier(id())
                            .shortVersion(QStringLiteral("2.4.1"))
                            .set(QStringLiteral("LSBackgroundOnly"), PropertyValue(true))
                            .build(testRoot() + QStringLiteral("/build"));
    Backup backup;
    backup.bundleID = id();
    backup.version = QStringLiteral("2.4.1");
    backup.url = appFolder() + QStringLiteral("/2.4.1.zip");
    QDir().mkpath(appFolder());
    ASSERT_TRUE(
        ArchiveBuilder().tree(app, QStringLiteral("Example.app")).write(backup.url, ArchiveBuilder::Format::zip));

    reinstall(backup, false);

    EXPECT_EQ(model->lastError(), QStringLiteral("Couldn’t reinstall Example. Nothing was changed."));
    EXPECT_FALSE(QFileInfo::exists(bundle()));
    EXPECT_TRUE(QDir(applications()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(entriesFor(id()).isEmpty());
}

} // namespace
