/*
 * Checks how the store's kept versions and data snapshots are listed, offered and deleted. Each
 * test lays out a store beneath the test root with the fixture's helpers, calls the free functions
 * on it, and compares the returned values and what is left on disk. Archive dates come from file
 * modification times, so the helpers set those to fixed nanosecond counts around one Monday. A
 * fake trash stands in for the real one, which lets the tests tell data moved to the trash from
 * data deleted outright.
 */
#include "backups/KeptVersions.h"
#include "backups/KeptVersionDeletion.h"

#include "DataFixture.h"
#include "backups/DataManifest.h"
#include "backups/DataUpkeep.h"
#include "support/FakePrivateSize.h"
#include "support/FakeTrash.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

const QString id = QStringLiteral("com.acme.editor");
constexpr qint64 second = 1'000'000'000;
// 2026-01-05T10:20:30Z, in nanoseconds since 1970.
constexpr qint64 monday = 1'767'608'430 * second;

// Whole seconds and the remainder are converted apart, because a count such as
// 1'767'608'430'000'000'000 is past the 2^53 up to which a double holds each integer exactly. A
// remainder of 250'000'000 becomes 0.25.
Timestamp at(qint64 unixNanoseconds)
{
    return Timestamp{double(unixNanoseconds / second - Timestamp::referenceDateUnixSeconds)
                     + double(unixNanoseconds % second) / 1e9};
}

// The listing test expects the 4 in the location back as logicalBytes, although the copied file
// that data() writes holds five bytes.
DataBackup::Manifest manifest(const QString &version, qint64 date, bool complete = true)
{
    DataBackup::Manifest made;
    made.complete = complete;
    made.bundleID = id;
    made.version = version;
    made.date = at(date);
    made.locations = {{"/home/Application Support/com.acme.editor", id, 4, 1, {}}};
    made.kind = QStringLiteral("beforeUpdate");
    return made;
}

class KeptVersionsTest : public ::testing::Test
{
protected:
    // The trash function is set outside the fixture and would outlast the test, and the lambda
    // captures this, so TearDown has to put the earlier one back before the fixture is destroyed.
    void SetUp() override
    {
        m_previous = DataBackup::trashItem();
        DataBackup::setTrashItem([this](const QString &path) { return trash.moveToTrash(path); });
    }
    void TearDown() override { DataBackup::setTrashItem(m_previous); }

    static QString root() { return testRoot() + "/store"; }
    static QString app(const QString &bundleID = id) { return root() + u'/' + bundleID; }

    // The content is plain text, not a real zip; what matters to the listing is the name, the
    // place and the modification time.
    static QString archive(const QString &folder, const QString &label, qint64 modified)
    {
        const QString path = folder + u'/' + label + ".zip";
        writeDataFile(path, "PK zip of " + label.toUtf8(), modified);
        return path;
    }
    // "<label>.data" beside the archive, holding one copied file.
    static QString data(const QString &folder, const DataBackup::Manifest &written)
    {
        // The folder is named by the manifest's version, so a test has to use the same label for
        // the archive if the two are to pair: 2.0.zip with 2.0.data.
        const QString path = folder + u'/' + written.version + ".data";
        writeDataFile(path + "/com.acme.editor/prefs.plist", "prefs");
        EXPECT_TRUE(DataBackup::writeManifest(written, path));
        return path;
    }

    FakePrivateSize sizes;
    FakeTrash trash{testRoot() + "/Trash"};

private:
    DataBackup::TrashItem m_previous;
};

} // namespace

TEST_F(KeptVersionsTest, ListsEveryAppsKeptVersionsNewestFirstWithTheirData)
{
    archive(app(), "2.0", monday);
    const QString kept = data(app(), manifest("2.0", monday));
    // A minute newer than 2.0, while the viewer's archive is a minute older, so the expected order
    // 3.0, 2.0, 1.0 (7) mixes folders and apps and can come only from the dates.
    archive(app() + "/Forward", "3.0", monday + 60 * second);
    archive(app("com.acme.viewer"), "1.0 (7)", monday - 60 * second);
    data(app("com.acme.viewer"), manifest("1.0 (7)", monday, false));
    // Not kept versions: hidden entries, a sidecar, a bare ".zip", the staging folder.
    writeDataFile(app() + "/.quillmoss-app.json", "{}");
    writeDataFile(app() + "/.zip", "hidden");
    archive(root() + "/.staging/ABC", "9.0", monday);

    const QList<Backup> all = allKeptVersions(root(), sizes);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).url, app() + "/Forward/3.0.zip");
    EXPECT_EQ(all.at(0).bundleID, id);
    EXPECT_EQ(all.at(0).version, "3.0");
    EXPECT_TRUE(all.at(0).isForward);
    EXPECT_FALSE(all.at(0).data);
    EXPECT_EQ(all.at(0).date, at(monday + 60 * second));

    EXPECT_EQ(all.at(1).url, app() + "/2.0.zip");
    EXPECT_FALSE(all.at(1).isForward);
    EXPECT_EQ(all.at(1).size, allocatedBytes(app() + "/2.0.zip"));
    ASSERT_TRUE(all.at(1).data);
    EXPECT_EQ(all.at(1).data->url, kept);
    EXPECT_EQ(all.at(1).data->logicalBytes, 4);
    EXPECT_EQ(all.at(1).data->manifest, manifest("2.0", monday));

    // An incomplete manifest gives no data.
    EXPECT_EQ(all.at(2).bundleID, "com.acme.viewer");
    EXPECT_EQ(all.at(2).version, "1.0 (7)");
    EXPECT_FALSE(all.at(2).data);

    // Reading the app's own folder does not descend into Forward, so 3.0 is left out and 2.0
    // remains.
    EXPECT_EQ(keptVersions(app(), id, false, sizes), QList<Backup>{all.at(1)});
    EXPECT_TRUE(allKeptVersions(root() + "/missing", sizes).isEmpty());
}

TEST_F(KeptVersionsTest, OffersEachAppsNewestCompleteDataOnlySnapshot)
{
    // Writes one snapshot into the folder name that DataBackup derives from version and date, so
    // snapshots of the same version 2.0 do not collide as long as their dates differ.
    const auto snapshot = [](const QString &bundleID, qint64 date, bool complete = true) {
        DataBackup::Manifest written = manifest("2.0", date, complete);
        written.bundleID = bundleID;
        const QString folder = app(bundleID) + "/Snapshot/" + DataBackup::folderName("2.0", written.date);
        writeDataFile(folder + "/data/file", "data");
        EXPECT_TRUE(DataBackup::writeManifest(written, folder));
        return folder;
    };
    snapshot(id, monday);
    const QString newer = snapshot(id, monday + 60 * second);
    // The newest of this app's three snapshots is incomplete, so the one at 60 seconds has to be
    // offered instead.
    snapshot(id, monday + 120 * second, false);
    const QString viewer = snapshot("com.acme.viewer", monday + 30 * second);
    // Complete and newer than the rest, so nothing but its place in the staging folder can keep it
    // out of the result.
    snapshot(".staging", monday + 300 * second);

    const QList<Snapshot> all = allDataSnapshots(root(), sizes);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).bundleID, id);
    EXPECT_EQ(all.at(0).data.url, newer);
    EXPECT_EQ(all.at(0).id(), newer);
    EXPECT_EQ(all.at(1).bundleID, "com.acme.viewer");
    EXPECT_EQ(all.at(1).data.url, viewer);
}

TEST_F(KeptVersionsTest, DeletingAForwardVersionDeletesItsDataAndTheFoldersItEmptied)
{
    const QString zip = archive(app() + "/Forward", "3.0", monday);
    const QString forwardData = data(app() + "/Forward", manifest("3.0", monday));
    writeDataFile(app() + "/Forward/3.0.settings/preferences.plist", "<plist/>");
    writeDataFile(app() + "/.quillmoss-app.json", "{}");
    writeDataFile(app() + "/.quillmoss-icon.png", "png");

    // Only the url is filled in, so the data and settings have to be found from the archive's path
    // and not from backup.data.
    Backup backup;
    backup.url = zip;
    deleteKeptVersion(backup);
    // The forward version's data holds a copied file and still does not reach the trash, unlike
    // the data of an ordinary kept version in the next test.
    EXPECT_TRUE(trash.trashed().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(forwardData));
    // The two hidden files left in the app's folder do not count as content, so the folder goes
    // with them.
    EXPECT_FALSE(QFileInfo::exists(app()));
}

TEST_F(KeptVersionsTest, DeletingAKeptVersionTrashesItsCopiedDataAndKeepsAFolderStillInUse)
{
    const QString zip = archive(app(), "2.0", monday);
    const QString kept = data(app(), manifest("2.0", monday));
    writeDataFile(app() + "/2.0.settings/preferences.plist", "<plist/>");
    archive(app(), "1.0", monday - second);
    // Data holding only its manifest is deleted, not trashed.
    const QString older = app() + "/1.0.data";
    ASSERT_TRUE(QDir().mkpath(older));
    ASSERT_TRUE(DataBackup::writeManifest(manifest("1.0", monday - second), older));

    // The list is newest first and 1.0 is one second older, so index 0 is 2.0.
    deleteKeptVersion(allKeptVersions(root(), sizes).at(0));
    EXPECT_FALSE(QFileInfo::exists(zip));
    EXPECT_FALSE(QFileInfo::exists(app() + "/2.0.settings"));
    // Just the copied data goes to the trash; the archive and its settings are gone from the store
    // without appearing there.
    EXPECT_EQ(trash.trashed(), QStringList{kept});
    EXPECT_TRUE(QFileInfo::exists(app() + "/1.0.zip"));

    disposeArchiveData(app() + "/1.0.zip");
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_EQ(trash.trashed().size(), 1);
}

TEST_F(KeptVersionsTest, DeletingADataSnapshotTakesTheFoldersItEmptied)
{
    const QString folder = app() + "/Snapshot/2.0 20260105T102030Z.data";
    writeDataFile(folder + "/data/file", "data");
    writeDataFile(app() + "/Snapshot/.DS_Store", "");
    writeDataFile(app() + "/.quillmoss-app.json", "{}");
    // Neither .DS_Store nor the hidden sidecar keeps its folder alive, so Snapshot and then the
    // app's folder disappear too.
    deleteDataSnapshot(folder);
    EXPECT_TRUE(trash.trashed().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(app()));

    writeDataFile(app("com.acme.viewer") + "/1.0.zip", "zip");
    removeFolderIfNoVisibleItems(app("com.acme.viewer"));
    EXPECT_TRUE(QFileInfo::exists(app("com.acme.viewer") + "/1.0.zip"));
    // A folder that does not exist has to be accepted without an error.
    removeFolderIfNoVisibleItems(root() + "/missing");
}

TEST_F(KeptVersionsTest, AnUnreadableDateIsTheDistantPast)
{
    EXPECT_EQ(modificationDateOrDistantPast(root() + "/missing"), distantPast);
    // The quarter second shows that the fraction of the file's time survives; 0.25 is exact in
    // binary, so comparing for equality is sound.
    const QString zip = archive(app(), "2.0", monday + 250'000'000);
    EXPECT_EQ(modificationDateOrDistantPast(zip), at(monday + 250'000'000));
}
