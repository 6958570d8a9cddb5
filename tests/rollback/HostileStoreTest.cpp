/*
 * Rolls an app back from kept archives and data snapshots that were altered to lead outside their
 * place, and checks that nothing outside is touched. The fixture updates the app from 1.9 to 2.0,
 * which leaves 1.9 and its data in the store; a test then alters one of them, records the folders
 * at risk, rolls back and compares. An altered archive must stop the whole rollback, while an
 * altered data snapshot may let the app go back as long as no data moves. The last test takes the
 * opposite way, undoing a rollback from the forward copy of 2.0.
 */
#include "ForeignData.h"
#include "RollbackFixture.h"

#include "backups/DataManifest.h"
#include "support/TestFiles.h"

#include <functional>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

using HostileStoreTest = RollbackFixture;

// The app's data under each version. Reading it back from disk tells whether a snapshot was put
// back or the data was left alone.
const QByteArray olderRows = "rows of 1.9";
const QByteArray newerRows = "rows of 2.0";

// Starts each test with 2.0 installed, 1.9 kept in the store, and two places no rollback may
// reach: a folder outside the store and another app's data. Both hold a file with known contents
// that the tests can read again.
class HostileStore : public HostileStoreTest
{
protected:
    void SetUp() override
    {
        HostileStoreTest::SetUp();
        updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
        ASSERT_TRUE(writeFile(outside() + QStringLiteral("/keep.txt"), "outside the store"));
        ASSERT_TRUE(writeFile(otherData() + QStringLiteral("/data.db"), "another app's rows"));
    }

    static QString keptArchive() { return appFolder() + QStringLiteral("/1.9.zip"); }
    static QString keptData() { return appFolder() + QStringLiteral("/1.9.data"); }
    static QString outside() { return testRoot() + QStringLiteral("/outside"); }
    static QString otherData() { return support() + QStringLiteral("/com.example.other"); }

    // Puts `make`'s archive in place of the kept 1.9, dated as it was.
    void replaceKeptArchive(const std::function<bool(const QString &)> &make)
    {
        // Read before the removal, since the date goes with the file.
        const QDateTime date = QFileInfo(keptArchive()).lastModified();
        QFile::remove(keptArchive());
        ASSERT_TRUE(make(keptArchive()));
        QFile file(keptArchive());
        // ReadWrite keeps the contents, where opening for writing alone would empty the archive
        // just made. The file has to be open for its time to be set.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }

    // Everything a rollback may not touch outside the store and its staging: the installed app,
    // its data, another app's data and a folder beside them all.
    QStringList untouchable() const
    {
        // The Applications folder is included as well, so a work folder left beside the app shows
        // up as a difference.
        return folderSnapshot(bundle()) + folderSnapshot(dataFolder()) + folderSnapshot(otherData())
               + folderSnapshot(outside()) + folderSnapshot(applications());
    }

    // What a refused rollback leaves: the app and its data as they were, no history, no hold,
    // nothing staged and no work folder beside the app.
    void expectNothingRolledBack(const QStringList &before)
    {
        EXPECT_EQ(model->lastError(), QStringLiteral("Couldn't roll back Example."));
        EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
        EXPECT_EQ(dataOnDisk(), newerRows);
        // `before` has to be taken after the case is set up and before the rollback, so that only
        // the rollback's own changes can show.
        EXPECT_EQ(untouchable(), before);
        EXPECT_TRUE(entriesFor(id()).isEmpty());
        EXPECT_TRUE(model->rollbackHeldIDs().isEmpty());
        // A forward archive is what an undo goes back to, so a refused rollback must not leave
        // one.
        EXPECT_FALSE(archives.forwardArchive(id()));
        EXPECT_TRUE(QDir(storeRoot() + QStringLiteral("/.staging")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
};

} // namespace

TEST_F(HostileStore, AKeptVersionThatLeadsOutsideRollsNothingBack)
{
    const QString app = sealed(testRoot() + QStringLiteral("/kept"), QStringLiteral("1.9"));
    const QString target = outside();
    const struct Case {
        const char *name;
        std::function<void(ArchiveBuilder &)> hostile;
    } cases[] = {
        {"an absolute link",
         [&](ArchiveBuilder &zip) { zip.symlink(QStringLiteral("Example.app/Contents/x"), target); }},
        {"a link that climbs out",
         [](ArchiveBuilder &zip) {
             // From the work folder beside the app: Contents, the app, the work folder,
             // Applications and the system root lie between it and the folder aimed at.
             zip.symlink(QStringLiteral("Example.app/Contents/x"), QStringLiteral("../../../../../outside"));
         }},
        {"a file written through a link",
         [&](ArchiveBuilder &zip) {
             // The link is written before the file beneath it. An extractor that follows links
             // already on disk would then write over keep.txt in the outside folder.
             zip.symlink(QStringLiteral("Example.app/Contents/Plugins"), target);
             zip.file(QStringLiteral("Example.app/Contents/Plugins/keep.txt"), "planted");
         }},
        {"links that lead out only together",
         [](ArchiveBuilder &zip) {
             // Each stays inside as written; followed, "b" is the app, so "a" is above the folder.
             zip.symlink(QStringLiteral("Example.app/Contents/b"), QStringLiteral(".."));
             // Read as text, b/../.. from Contents ends at Example.app. Followed on disk, b is
             // already Example.app, the first step up is the folder unpacked into, and the second
             // is above it.
             zip.symlink(QStringLiteral("Example.app/Contents/a"), QStringLiteral("b/../.."));
         }},
        {"a name that climbs out",
         [](ArchiveBuilder &zip) { zip.file(QStringLiteral("../../../outside/keep.txt"), "planted"); }},
        {"an absolute name", [&](ArchiveBuilder &zip) { zip.file(target + QStringLiteral("/keep.txt"), "planted"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A whole 1.9 goes in first and the case's entry after it, so that entry is the only
        // reason for a refusal.
        replaceKeptArchive([&](const QString &path) {
            ArchiveBuilder zip;
            zip.tree(app, QStringLiteral("Example.app"));
            c.hostile(zip);
            return zip.write(path, ArchiveBuilder::Format::zip);
        });
        const QStringList before = untouchable();

        rollBack(true, true);

        expectNothingRolledBack(before);
        // Reads the file the cases aim at, so the check does not rest on what folderSnapshot
        // records.
        EXPECT_EQ(readFile(outside() + QStringLiteral("/keep.txt")), "outside the store");
        // Clears the error, or the next case could pass on this one's message.
        model->setLastError(std::nullopt);
    }
    // The app itself a link to a bundle outside the store.
    const QString planted = sealed(outside(), QStringLiteral("1.9"));
    replaceKeptArchive([&](const QString &path) {
        return ArchiveBuilder()
            .symlink(QStringLiteral("Example.app"), planted)
            .write(path, ArchiveBuilder::Format::zip);
    });
    const QStringList before = untouchable();
    rollBack(false, false);
    expectNothingRolledBack(before);
}

TEST_F(HostileStore, AKeptVersionThatUnpacksToFarMoreThanItsSizeRollsNothingBack)
{
    const QString app = sealed(testRoot() + QStringLiteral("/kept"), QStringLiteral("1.9"));
    const struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
    } cases[] = {
        {"a file of zeros a thousand times its packed size",
         [&](const QString &path) {
             // 128 << 20 is 134,217,728 bytes. Zeros deflate to about a thousandth, so the archive
             // grows by only some 130 KB.
             return ArchiveBuilder()
                 .tree(app, QStringLiteral("Example.app"))
                 .zeros(QStringLiteral("Example.app/Contents/Resources/padding"), 128LL << 20)
                 .write(path, ArchiveBuilder::Format::zip);
         }},
        // A compressed tar packs an empty entry into a few bytes, a zip into nearly a hundred.
        {"entries by the thousand in another format named as a zip",
         [&](const QString &path) {
             // The 5,000 added files are empty, so the number of entries grows and the unpacked
             // bytes hardly do. The result is still stored as 1.9.zip although it is a gzipped
             // tar.
             ArchiveBuilder tar;
             tar.tree(app, QStringLiteral("Example.app"));
             for (int i = 0; i < 5'000; ++i)
                 tar.file(QStringLiteral("Example.app/Contents/Resources/%1").arg(i), {});
             return tar.write(path, ArchiveBuilder::Format::tarGz);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        replaceKeptArchive(c.make);
        const QStringList before = untouchable();

        rollBack(false, false);

        expectNothingRolledBack(before);
        model->setLastError(std::nullopt);
    }
}

TEST_F(HostileStore, AKeptSnapshotWhoseManifestIsDamagedOrLeadsElsewherePutsNoDataBack)
{
    const QString manifestPath = keptData() + QStringLiteral("/manifest.json");
    // Taken once from the first snapshot. The cases are built from these bytes and written over
    // the manifest of whichever snapshot is in place later.
    const QByteArray good = readFile(manifestPath);
    const std::optional<DataBackup::Manifest> decoded = DataBackup::decodeManifest(good);
    ASSERT_TRUE(decoded);
    // leadingTo changes the first location, so there must be one, and a single one leaves no other
    // data to put back.
    ASSERT_EQ(decoded->locations.size(), 1);
    // Works on a copy, so changes do not add up from case to case. `path` is where the data would
    // go back to, `folder` the copy's name inside the snapshot.
    const auto leadingTo = [&](const QString &path, const QString &folder) {
        DataBackup::Manifest changed = *decoded;
        changed.locations[0].path = path;
        changed.locations[0].folder = folder;
        return DataBackup::encodeManifest(changed);
    };
    const QString copy = keptData() + u'/' + id();
    // The two cases made by replacing text depend on the encoder's spacing, as in "locations"
    // followed by a space, a colon and a space; with other spacing they would write the good
    // manifest unchanged. The oversized one gets 5,242,880 trailing spaces, which JSON allows, so
    // only its size speaks against it.
    const struct Case {
        const char *name;
        QByteArray manifest;
        // Something else the case needs in the snapshot.
        std::function<void()> prepare = [] {};
    } cases[] = {
        {"cut short", good.left(good.size() / 2)},
        {"not JSON", "\x89PNG\r\n\x1a\n not a manifest"},
        {"a location that is no object", QByteArray(good).replace("\"locations\" : [", "\"locations\" : [ 7, ")},
        {"a date that is a number", QByteArray(good).replace("\"date\" : \"", "\"date\" : 1, \"x\" : \"")},
        {"larger than any manifest", good + QByteArray(5 << 20, ' ')},
        {"a location outside Application Support", leadingTo(outside(), QStringLiteral("outside"))},
        {"a location that climbs", leadingTo(support() + QStringLiteral("/../../outside"), id())},
        {"a copy that climbs out of the snapshot", leadingTo(dataFolder(), QStringLiteral(".."))},
        {"another app's data", leadingTo(otherData(), id())},
        {"a copy that is a link outside the store", good,
         [&] {
             // The manifest stays good here; only the copy it names is exchanged for a link to the
             // outside folder.
             QDir(copy).removeRecursively();
             ASSERT_TRUE(QFile::link(outside(), copy));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 2.0 with 1.9 kept beside its data.
        if (versionOnDisk() != QStringLiteral("2.0") || !QFileInfo::exists(keptArchive())) {
            // A case that let the app go back leaves 1.9 installed and 2.0 in the forward folder,
            // so both folders are emptied before the update is made again. After a refusal
            // everything is still in place and this is skipped.
            QDir(appFolder()).removeRecursively();
            QDir(forwardFolder()).removeRecursively();
            updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
        }
        // Comes after the rebuilding above, which would otherwise replace the link that a case
        // puts into the snapshot.
        c.prepare();
        ASSERT_TRUE(writeFile(manifestPath, c.manifest));
        // The app's bundle is left out of this comparison, unlike in untouchable, because the app
        // itself may go back to 1.9.
        const QStringList before =
            folderSnapshot(dataFolder()) + folderSnapshot(otherData()) + folderSnapshot(outside());

        rollBack(false, true);

        // The app may go back, but no data is put back and nothing is claimed that did not happen.
        EXPECT_EQ(dataOnDisk(), newerRows);
        EXPECT_EQ(folderSnapshot(dataFolder()) + folderSnapshot(otherData()) + folderSnapshot(outside()), before);
        // Either outcome is accepted, told apart by the version on disk, but each must give its
        // own message: a partial rollback admits that the data stayed, and a refusal reports an
        // error.
        if (versionOnDisk() == QStringLiteral("1.9")) {
            EXPECT_EQ(model->completionNotice(),
                      QStringLiteral("Rolled back Example to 1.9, but its data couldn’t be put back. Automatic "
                                     "updates paused."));
        } else {
            EXPECT_EQ(model->lastError(), QStringLiteral("Couldn't roll back Example."));
        }
        model->setLastError(std::nullopt);
        // A rollback that went through holds the app's automatic updates; the hold is lifted so
        // the next case starts without it.
        model->setRollbackHeldIDs({});
    }
}

TEST_F(HostileStore, AKeptSnapshotThatIsNotTheAppsOwnDataPutsNothingBack)
{
    const ForeignDataPlaces places{id(), dataFolder(), otherData(), outside()};
    for (const ForeignData &c : foreignDataCases(places)) {
        SCOPED_TRACE(c.name);
        // Must come before updatedFrom: an earlier case may have left the data folder as a link to
        // the outside folder or given it to another user, and the update's data belongs in a plain
        // folder of this user's.
        ASSERT_TRUE(ownFolderAgain(dataFolder()));
        // Rebuilt for every case, whatever the last outcome, since a case may have altered the
        // snapshot folder itself and not just its manifest.
        QDir(appFolder()).removeRecursively();
        QDir(forwardFolder()).removeRecursively();
        updatedFrom(QStringLiteral("1.9"), QStringLiteral("2.0"));
        // Giving a folder to another user needs root, so an ordinary user skips those cases. For
        // root a case that cannot be made is a failure, not a skip.
        if (!c.make(keptData())) {
            EXPECT_NE(::geteuid(), 0u) << "the case could not be made";
            continue;
        }
        const auto everything = [&] {
            return folderSnapshot(dataFolder()) + folderSnapshot(otherData()) + folderSnapshot(outside());
        };
        const QStringList before = everything();

        rollBack(false, true);

        EXPECT_EQ(everything(), before);
        if (versionOnDisk() == QStringLiteral("1.9")) {
            EXPECT_EQ(model->completionNotice(),
                      QStringLiteral("Rolled back Example to 1.9, but its data couldn’t be put back. Automatic "
                                     "updates paused."));
        } else {
            EXPECT_EQ(model->lastError(), QStringLiteral("Couldn't roll back Example."));
        }
        model->setLastError(std::nullopt);
        // The notice is dismissed too, so a later case that rolls the app back has to produce its
        // own.
        model->dismissCompletionNotice();
        model->setRollbackHeldIDs({});
    }
    EXPECT_EQ(readFile(otherData() + QStringLiteral("/data.db")), "another app's rows");
}

TEST_F(HostileStore, AnUndoWhoseForwardSnapshotNamesAnotherAppsDataMovesNothingThere)
{
    // An ordinary rollback comes first, because it creates the forward copy of 2.0 that the undo
    // restores.
    rollBack(false, true);
    ASSERT_EQ(versionOnDisk(), QStringLiteral("1.9"));
    ASSERT_TRUE(archives.forwardArchive(id()));
    // The app on disk is now 1.9, so its current record is listed again before the undo.
    listAndChoose({installedRecord()});
    const QString manifestPath = forwardFolder() + QStringLiteral("/2.0.data/manifest.json");
    std::optional<DataBackup::Manifest> manifest = DataBackup::decodeManifest(readFile(manifestPath));
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->locations.size(), 1);
    // Only the destination changes. The folder name still leads to a sound copy inside the
    // snapshot, so the refusal has to come from where the data would go.
    manifest->locations[0].path = otherData();
    ASSERT_TRUE(writeFile(manifestPath, DataBackup::encodeManifest(*manifest)));
    const QStringList before = folderSnapshot(otherData()) + folderSnapshot(outside());

    undo();

    // The app goes forward to 2.0 while its data keeps the 1.9 rows that the rollback put back,
    // and the notice has to say so.
    EXPECT_EQ(versionOnDisk(), QStringLiteral("2.0"));
    EXPECT_EQ(dataOnDisk(), olderRows);
    EXPECT_EQ(folderSnapshot(otherData()) + folderSnapshot(outside()), before);
    EXPECT_EQ(readFile(otherData() + QStringLiteral("/data.db")), "another app's rows");
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Example is back on 2.0, but its data couldn’t be put back."));
    // The forward copy keeps its data, so nothing of it is lost.
    EXPECT_TRUE(archives.forwardArchive(id()));
}
