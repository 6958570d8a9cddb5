#include "backups/DataUpkeep.h"
#include "backups/DataSnapshots.h"

#include "DataFixture.h"
#include "support/FakePrivateSize.h"
#include "support/FakeTrash.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using DataBackup::Manifest;

namespace {

const Timestamp firstDate = *Timestamp::fromWrittenIso8601(u"2026-01-05T10:20:30Z");

Timestamp hoursLater(int hours)
{
    return Timestamp{firstDate.secondsSinceReferenceDate + 3600.0 * hours};
}

Manifest manifestAt(Timestamp date, std::optional<QString> fingerprint = QString(64, u'a'))
{
    Manifest manifest;
    manifest.bundleID = "com.acme.editor";
    manifest.version = "2.1";
    manifest.date = date;
    manifest.locations = {DataBackup::Location{"/data/com.acme.editor", "com.acme.editor", 4, 1, {}}};
    manifest.kind = "scheduled";
    manifest.fingerprint = std::move(fingerprint);
    return manifest;
}

class DataUpkeep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = DataBackup::trashItem();
        DataBackup::setTrashItem([this](const QString &path) { return trash.moveToTrash(path); });
    }
    void TearDown() override { DataBackup::setTrashItem(m_previous); }

    QString root() const { return test::testRoot() + "/store"; }
    QString snapshotFolder() const { return root() + "/com.acme.editor/Snapshot"; }

    // A complete snapshot in `folder` named for its manifest, holding one file.
    static QString makeSnapshot(const QString &folder, const Manifest &manifest)
    {
        const QString snapshot = folder + u'/' + DataBackup::folderName(manifest.version, manifest.date);
        test::writeDataFile(snapshot + "/com.acme.editor/data.db", "rows");
        EXPECT_TRUE(DataBackup::writeManifest(manifest, snapshot));
        return snapshot;
    }

    static QStringList names(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    test::FakeTrash trash{test::testRoot() + "/Trash"};

private:
    DataBackup::TrashItem m_previous;
};

} // namespace

TEST_F(DataUpkeep, TheOldestSnapshotsGoUntilTheBudgetHolds)
{
    test::FakePrivateSize sizes;
    const struct {
        const char *app;
        qint64 realBytes;
        int hours;
    } apps[] = {{"com.a", 9'000'000'000, 0}, {"com.b", 8'000'000'000, 1}, {"com.c", 7'000'000'000, 2}};
    QStringList snapshots;
    for (const auto &app : apps) {
        const QString snapshot =
            makeSnapshot(root() + u'/' + QString::fromUtf8(app.app) + "/Snapshot", manifestAt(hoursLater(app.hours)));
        sizes.bytes.insert(snapshot + "/com.acme.editor/data.db", app.realBytes);
        snapshots.append(snapshot);
    }
    DataBackup::enforceBudget(root(), DataBackup::dataBudget, sizes);
    EXPECT_FALSE(QFileInfo::exists(snapshots.at(0)));
    EXPECT_TRUE(QFileInfo::exists(snapshots.at(1)));
    EXPECT_TRUE(QFileInfo::exists(snapshots.at(2)));
    EXPECT_EQ(trash.trashed(), QStringList());
}

TEST_F(DataUpkeep, EachAppKeepsItsNewestSnapshotsAndNothingElseIsTouched)
{
    test::FakePrivateSize sizes;
    sizes.fallback = 10;
    const QString app = root() + "/com.acme.editor";
    const QString besideOld = makeSnapshot(app, manifestAt(hoursLater(0)));
    const QString besideNew = makeSnapshot(app, manifestAt(hoursLater(5)));
    const QString snapshotOld = makeSnapshot(snapshotFolder(), manifestAt(hoursLater(1)));
    const QString snapshotNew = makeSnapshot(snapshotFolder(), manifestAt(hoursLater(2)));
    // Not snapshots, and not app folders: left as they are.
    test::writeDataFile(snapshotFolder() + "/interrupted.data/com.acme.editor/half.db", "half");
    const QString staged = makeSnapshot(root() + "/.staging/F00D", manifestAt(hoursLater(-9)));
    const QString outside = makeSnapshot(test::testRoot() + "/elsewhere/Snapshot", manifestAt(hoursLater(-9)));
    const QString alsoOutside = makeSnapshot(test::testRoot() + "/elsewhere/Snapshot", manifestAt(hoursLater(-8)));
    test::makeLink(test::testRoot() + "/elsewhere", root() + "/com.link");

    DataBackup::enforceBudget(root(), DataBackup::dataBudget, sizes);
    EXPECT_FALSE(QFileInfo::exists(besideOld));
    EXPECT_TRUE(QFileInfo::exists(besideNew));
    EXPECT_FALSE(QFileInfo::exists(snapshotOld));
    EXPECT_TRUE(QFileInfo::exists(snapshotNew));
    EXPECT_TRUE(QFileInfo::exists(snapshotFolder() + "/interrupted.data/com.acme.editor/half.db"));
    EXPECT_TRUE(QFileInfo::exists(staged));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(alsoOutside));

    // A budget of nothing takes every complete snapshot, and still nothing else.
    DataBackup::enforceBudget(root(), 0, sizes);
    EXPECT_EQ(names(snapshotFolder()), QStringList{"interrupted.data"});
    EXPECT_EQ(names(app), QStringList{"Snapshot"});
    EXPECT_TRUE(QFileInfo::exists(staged));
}

TEST_F(DataUpkeep, AdoptingKeepsOnlyANewerSnapshot)
{
    const QString present = makeSnapshot(snapshotFolder(), manifestAt(hoursLater(1)));
    struct Case {
        const char *name;
        int hours;
        bool adopted;
    };
    const Case cases[] = {{"older", 0, false}, {"as old", 1, false}, {"newer", 2, true}};
    for (const Case &c : cases) {
        const Manifest manifest = manifestAt(hoursLater(c.hours));
        const QString staged = makeSnapshot(root() + "/.staging/" + c.name, manifest);
        DataBackup::adoptSnapshot(staged, manifest, snapshotFolder());
        EXPECT_FALSE(QFileInfo::exists(staged)) << c.name;
        const QString expected =
            QFileInfo(c.adopted ? snapshotFolder() + u'/' + QFileInfo(staged).fileName() : present).fileName();
        EXPECT_EQ(names(snapshotFolder()), QStringList{expected}) << c.name;
    }
    EXPECT_EQ(DataBackup::snapshots(snapshotFolder()).value(0).manifest, manifestAt(hoursLater(2)));

    // Into a folder that does not exist yet, with its parents.
    const Manifest first = manifestAt(hoursLater(3));
    const QString staged = makeSnapshot(root() + "/.staging/first", first);
    DataBackup::adoptSnapshot(staged, first, root() + "/com.new.app/Snapshot");
    EXPECT_EQ(names(root() + "/com.new.app/Snapshot"), QStringList{"2.1 20260105T132030Z.data"});
}

TEST_F(DataUpkeep, AFailedAdoptionLeavesTheSnapshotWhereItWas)
{
    const Manifest manifest = manifestAt(hoursLater(1));
    const QString staged = makeSnapshot(root() + "/.staging/one", manifest);
    // Something of the same name already there is not replaced.
    test::writeDataFile(snapshotFolder() + "/2.1 20260105T112030Z.data/other", "other");
    DataBackup::adoptSnapshot(staged, manifest, snapshotFolder());
    EXPECT_TRUE(QFileInfo::exists(staged + "/manifest.json"));
    EXPECT_EQ(test::readFile(snapshotFolder() + "/2.1 20260105T112030Z.data/other"), "other");
}

TEST_F(DataUpkeep, DroppingDuplicatesNeedsAFingerprint)
{
    const QString older = makeSnapshot(snapshotFolder(), manifestAt(hoursLater(0)));
    const QString same = makeSnapshot(snapshotFolder(), manifestAt(hoursLater(1)));
    const QString newer = makeSnapshot(snapshotFolder(), manifestAt(hoursLater(2)));
    Manifest other = manifestAt(hoursLater(0));
    other.version = "2.0";
    other.fingerprint = QString(64, u'b');
    const QString different = makeSnapshot(snapshotFolder(), other);

    DataBackup::dropDuplicateSnapshots(snapshotFolder(), manifestAt(hoursLater(1), std::nullopt));
    EXPECT_EQ(names(snapshotFolder()).size(), 4);

    DataBackup::dropDuplicateSnapshots(snapshotFolder(), manifestAt(hoursLater(1)));
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_FALSE(QFileInfo::exists(same));
    EXPECT_TRUE(QFileInfo::exists(newer));
    EXPECT_TRUE(QFileInfo::exists(different));

    // A folder left with only the Finder's file goes too.
    ASSERT_TRUE(DataBackup::removeSnapshot(different));
    test::writeDataFile(snapshotFolder() + "/.DS_Store", "finder");
    DataBackup::dropDuplicateSnapshots(snapshotFolder(), manifestAt(hoursLater(3)));
    EXPECT_FALSE(QFileInfo::exists(snapshotFolder()));
}

TEST_F(DataUpkeep, RemovingASnapshotTrashesOnlyData)
{
    const QString withData = makeSnapshot(snapshotFolder(), manifestAt(hoursLater(0)));
    const QString manifestOnly = snapshotFolder() + "/2.0 20260101T000000Z.data";
    ASSERT_TRUE(QDir().mkpath(manifestOnly));
    ASSERT_TRUE(DataBackup::writeManifest(manifestAt(hoursLater(-90)), manifestOnly));
    test::writeDataFile(manifestOnly + "/.DS_Store", "finder");

    EXPECT_TRUE(DataBackup::hasContent(withData));
    EXPECT_FALSE(DataBackup::hasContent(manifestOnly));
    EXPECT_FALSE(DataBackup::hasContent(snapshotFolder() + "/missing.data"));

    EXPECT_TRUE(DataBackup::removeSnapshot(manifestOnly));
    EXPECT_FALSE(QFileInfo::exists(manifestOnly));
    EXPECT_EQ(trash.trashed(), QStringList());

    trash.refuses = true;
    EXPECT_FALSE(DataBackup::removeSnapshot(withData));
    EXPECT_TRUE(QFileInfo::exists(withData));
    trash.refuses = false;
    EXPECT_TRUE(DataBackup::removeSnapshot(withData));
    EXPECT_FALSE(QFileInfo::exists(withData));
    EXPECT_EQ(trash.trashed(), (QStringList{withData, withData}));
    EXPECT_TRUE(DataBackup::removeSnapshot(withData));
}

TEST_F(DataUpkeep, OnlyFoldersWithNothingButFinderFilesAreEmpty)
{
    struct Case {
        const char *name;
        QStringList files;
        bool removed;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"finder", {".DS_Store"}, true},
        {"data", {".DS_Store", "data.db"}, false},
        {"manifest", {"manifest.json"}, false},
    };
    for (const Case &c : cases) {
        const QString folder = test::testRoot() + "/folders/" + c.name;
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &file : c.files)
            test::writeDataFile(folder + u'/' + file, "x");
        DataBackup::removeIfEmpty(folder);
        EXPECT_EQ(!QFileInfo::exists(folder), c.removed) << c.name;
    }
    test::writeDataFile(test::testRoot() + "/a file", "");
    DataBackup::removeIfEmpty(test::testRoot() + "/a file");
    EXPECT_TRUE(QFileInfo::exists(test::testRoot() + "/a file"));
    DataBackup::removeIfEmpty(test::testRoot() + "/missing");
}
