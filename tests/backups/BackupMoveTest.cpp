#include "backups/RollbackStore.h"
#include "backups/StoreLock.h"

#include "StoreFixture.h"
#include "core/FileTree.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace quillmoss;
using Move = BackupMoveResult::Case;

namespace quillmoss {
inline void PrintTo(const BackupMoveResult &result, std::ostream *out)
{
    static const char *const names[] = {"moved", "failed", "notEnoughSpace"};
    *out << names[static_cast<int>(result.value)] << '(' << result.needed << ", " << result.free << ')';
}
} // namespace quillmoss

namespace {

using Report = std::pair<int, int>;

class BackupMoveTest : public test::StoreFixture
{
protected:
    // Three app folders, each with a kept version and a hidden sidecar, and what stays behind.
    void fillStore(const QString &root)
    {
        for (const QString app : {"com.a", "com.b", "com.c"}) {
            ASSERT_TRUE(test::writeFile(root + "/" + app + "/1.0.zip", app.toUtf8() + " zip"));
            ASSERT_TRUE(test::writeFile(root + "/" + app + "/.quillmoss-app.json", "{}"));
        }
        ASSERT_TRUE(test::writeFile(root + "/restore.journal", "journal"));
        ASSERT_TRUE(test::writeFile(root + "/restore.journal.unreadable", "broken"));
        ASSERT_TRUE(test::writeFile(root + "/restore.journal.unreadable-1", "broken too"));
        ASSERT_TRUE(test::writeFile(root + "/.staging/0B1C/1.0.zip", "staged"));
        ASSERT_TRUE(test::writeFile(root + "/.DS_Store", "finder"));
    }

    static bool exists(const QString &path) { return QFileInfo::exists(path); }

    std::optional<BackupMoveResult> move(const QString &source, const QString &target)
    {
        return test::settleWithin(store.copyBackupStore(source, target, [this](int done, int total) {
            reports.push_back({done, total});
        }));
    }

    std::vector<Report> reports;
};

} // namespace

TEST_F(BackupMoveTest, MovesEveryAppFolderAndReportsEach)
{
    fillStore(defaultRoot());
    const auto result = move(defaultRoot(), driveRoot());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, BackupMoveResult{Move::moved});

    ASSERT_TRUE(test::countReaches([&] { return qint64(reports.size()); }, 4));
    EXPECT_EQ(reports, (std::vector<Report>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    for (const QString app : {"com.a", "com.b", "com.c"}) {
        EXPECT_EQ(test::readFile(driveRoot() + "/" + app + "/1.0.zip"), app.toUtf8() + " zip");
        EXPECT_TRUE(exists(driveRoot() + "/" + app + "/.quillmoss-app.json")) << app.toStdString();
        EXPECT_FALSE(exists(defaultRoot() + "/" + app)) << app.toStdString();
    }
    // The journal and the hidden entries stay, and so does the default root.
    EXPECT_EQ(test::readFile(defaultRoot() + "/restore.journal"), "journal");
    EXPECT_EQ(test::readFile(defaultRoot() + "/.staging/0B1C/1.0.zip"), "staged");
    EXPECT_FALSE(exists(driveRoot() + "/restore.journal"));
    // Unreadable journals kept for a look are no app folders.
    EXPECT_EQ(test::readFile(defaultRoot() + "/restore.journal.unreadable"), "broken");
    EXPECT_EQ(test::readFile(defaultRoot() + "/restore.journal.unreadable-1"), "broken too");
    EXPECT_FALSE(exists(driveRoot() + "/restore.journal.unreadable"));
    EXPECT_FALSE(exists(driveRoot() + "/.staging"));
    EXPECT_FALSE(RollbackStore::isMovingBackupStore());
}

TEST_F(BackupMoveTest, RemovesAChosenOldRootLeftWithFinderLitterOnly)
{
    const QString applicationSupport = test::testHome() + "/.local/share/Quillmoss";
    const struct Row {
        const char *name;
        QString source;
        QStringList hidden;
        bool rootRemoved;
    } rows[] = {
        {"chosen root, only .DS_Store left", driveRoot(), {".DS_Store"}, true},
        {"chosen root, nothing left", driveRoot(), {}, true},
        {"chosen root, staging left", driveRoot(), {".DS_Store", ".staging/0B1C/x.zip"}, false},
        {"default root, only .DS_Store left", defaultRoot(), {".DS_Store"}, false},
        {"default root, nothing left", defaultRoot(), {}, false},
    };
    for (const Row &row : rows) {
        FileTree::removeItem(row.source);
        const QString target = test::testRoot() + "/new/Quillmoss Backups.noindex";
        FileTree::removeItem(test::testRoot() + "/new");
        ASSERT_TRUE(test::writeFile(row.source + "/com.a/1.0.zip", "zip"));
        for (const QString &name : row.hidden)
            ASSERT_TRUE(test::writeFile(row.source + "/" + name, "hidden"));

        const auto result = move(row.source, target);
        ASSERT_TRUE(result) << row.name;
        EXPECT_EQ(*result, BackupMoveResult{Move::moved}) << row.name;
        EXPECT_TRUE(exists(target + "/com.a/1.0.zip")) << row.name;
        EXPECT_EQ(exists(row.source), !row.rootRemoved) << row.name;
    }
    EXPECT_TRUE(exists(applicationSupport));
}

TEST_F(BackupMoveTest, AFailedCopyLeavesTheSourceWholeAndUndoesTheRun)
{
    const struct Row {
        const char *name;
        // com.a is already at the target: the copy merges into it, and that is never undone.
        bool firstAlreadyThere;
    } rows[] = {{"fresh target", false}, {"first entry merged", true}};
    for (const Row &row : rows) {
        FileTree::removeItem(drive());
        FileTree::removeItem(defaultRoot());
        fillStore(defaultRoot());
        if (row.firstAlreadyThere) {
            ASSERT_TRUE(test::writeFile(driveRoot() + "/com.a/0.9.zip", "older"));
        }
        copier.calls.clear();
        copier.failAt = 1;

        const auto result = move(defaultRoot(), driveRoot());
        ASSERT_TRUE(result) << row.name;
        EXPECT_EQ(*result, BackupMoveResult{Move::failed}) << row.name;
        EXPECT_EQ(copier.calls.size(), 2) << row.name;
        EXPECT_FALSE(exists(driveRoot() + "/com.b")) << row.name;
        EXPECT_FALSE(exists(driveRoot() + "/com.c")) << row.name;
        EXPECT_EQ(exists(driveRoot() + "/com.a"), row.firstAlreadyThere) << row.name;
        if (row.firstAlreadyThere) {
            EXPECT_EQ(test::readFile(driveRoot() + "/com.a/0.9.zip"), "older") << row.name;
        }
        for (const QString app : {"com.a", "com.b", "com.c"})
            EXPECT_EQ(test::readFile(defaultRoot() + "/" + app + "/1.0.zip"), app.toUtf8() + " zip") << row.name;
        EXPECT_FALSE(RollbackStore::isMovingBackupStore()) << row.name;
        EXPECT_EQ(store.availableBackupsRoot(), defaultRoot()) << row.name;
    }
}

TEST_F(BackupMoveTest, RefusesRootsThatAreOneOrInsideEachOther)
{
    fillStore(defaultRoot());
    makeLink(defaultRoot(), test::testRoot() + "/store-link");
    const struct Row {
        const char *name;
        QString source;
        QString target;
    } rows[] = {
        {"the same root", defaultRoot(), defaultRoot()},
        {"the same root through a link", defaultRoot(), test::testRoot() + "/store-link"},
        {"target inside the source", defaultRoot(), defaultRoot() + "/com.a/Quillmoss Backups.noindex"},
        {"target inside through a link", defaultRoot(), test::testRoot() + "/store-link/new/store"},
        {"source inside the target", defaultRoot(), test::testHome() + "/.local/share"},
        {"a relative target", defaultRoot(), "drive/Quillmoss Backups.noindex"},
    };
    for (const Row &row : rows) {
        const auto result = move(row.source, row.target);
        ASSERT_TRUE(result) << row.name;
        EXPECT_EQ(*result, BackupMoveResult{Move::failed}) << row.name;
    }
    EXPECT_TRUE(copier.calls.isEmpty());
    EXPECT_TRUE(volumes.asked().isEmpty());
    EXPECT_FALSE(exists(defaultRoot() + "/com.a/Quillmoss Backups.noindex"));
    EXPECT_FALSE(exists(defaultRoot() + "/new"));
    for (const QString app : {"com.a", "com.b", "com.c"})
        EXPECT_TRUE(exists(defaultRoot() + "/" + app + "/1.0.zip")) << app.toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty());
}

TEST_F(BackupMoveTest, TooLittleSpaceTouchesNothing)
{
    fillStore(defaultRoot());
    // Every regular file below the three app folders, hidden ones included; nothing else.
    const qint64 needed = 3 * (QByteArray("com.a zip").size() + QByteArray("{}").size());
    makeFolder(drive());
    volumes.setFacts(VolumeInfo::Facts{"ext4", false, needed - 1, 1 << 30});
    // A writer holds the store: a move that went on to raise the moving flag would wait for it.
    auto hold = StoreLock::process().holdForWriting();
    ASSERT_TRUE(hold);

    const auto result = move(defaultRoot(), driveRoot());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (BackupMoveResult{Move::notEnoughSpace, needed, needed - 1}));
    // The target does not exist yet: its parent's volume is measured.
    EXPECT_EQ(volumes.asked(), QStringList{drive()});
    EXPECT_FALSE(exists(driveRoot()));
    EXPECT_TRUE(copier.calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty());

    // Exactly enough is enough; an existing target is measured itself.
    hold.reset();
    makeFolder(driveRoot());
    volumes.setFacts(VolumeInfo::Facts{"ext4", false, needed, 1 << 30});
    const auto enough = move(defaultRoot(), driveRoot());
    ASSERT_TRUE(enough);
    EXPECT_EQ(*enough, BackupMoveResult{Move::moved});
    EXPECT_EQ(volumes.asked().last(), driveRoot());
}

TEST_F(BackupMoveTest, WaitsForWritersAndRefusesNewOnes)
{
    fillStore(defaultRoot());
    auto hold = StoreLock::process().holdForWriting();
    ASSERT_TRUE(hold);

    auto result = std::make_shared<std::optional<BackupMoveResult>>();
    auto running = [](RollbackStore &store, QString source, QString target,
                      std::shared_ptr<std::optional<BackupMoveResult>> result) -> QCoro::Task<void> {
        result->emplace(co_await store.copyBackupStore(std::move(source), std::move(target), {}));
    }(store, defaultRoot(), driveRoot(), result);

    ASSERT_TRUE(test::eventually([] { return RollbackStore::isMovingBackupStore(); }));
    EXPECT_EQ(store.availableBackupsRoot(), std::nullopt);
    EXPECT_FALSE(StoreLock::process().holdForWriting());
    // Nothing is copied while the writer still writes, and what it adds goes along.
    QCoreApplication::processEvents();
    EXPECT_TRUE(copier.calls.isEmpty());
    EXPECT_FALSE(result->has_value());
    ASSERT_TRUE(test::writeFile(defaultRoot() + "/com.d/1.0.zip", "com.d zip"));

    hold.reset();
    ASSERT_TRUE(test::eventually([&] { return result->has_value(); }));
    EXPECT_EQ(**result, BackupMoveResult{Move::moved});
    EXPECT_EQ(copier.calls.size(), 4);
    EXPECT_EQ(test::readFile(driveRoot() + "/com.d/1.0.zip"), "com.d zip");
    EXPECT_FALSE(exists(defaultRoot() + "/com.d"));
    EXPECT_FALSE(RollbackStore::isMovingBackupStore());
    EXPECT_TRUE(StoreLock::process().holdForWriting());
}

TEST_F(BackupMoveTest, AnEmptyStoreStillMoves)
{
    makeFolder(defaultRoot() + "/.staging");
    const auto result = move(defaultRoot(), driveRoot());
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, BackupMoveResult{Move::moved});
    ASSERT_TRUE(test::countReaches([&] { return qint64(reports.size()); }, 1));
    EXPECT_EQ(reports, (std::vector<Report>{{0, 0}}));
    EXPECT_TRUE(QFileInfo(driveRoot()).isDir());
    EXPECT_TRUE(exists(defaultRoot() + "/.staging"));
    EXPECT_TRUE(volumes.asked().isEmpty());
}

TEST_F(BackupMoveTest, CommitsAfterTheLastCopyBeforeAnyOldEntryGoes)
{
    const struct Row {
        const char *name;
        std::optional<int> failAt;
        // Free bytes on the target's volume; none: unknown.
        std::optional<qint64> free;
        Move expected;
        bool committed;
    } rows[] = {
        {"moved", std::nullopt, std::nullopt, Move::moved, true},
        {"third copy fails", 2, std::nullopt, Move::failed, false},
        {"too little space", std::nullopt, 1, Move::notEnoughSpace, false},
    };
    for (const Row &row : rows) {
        FileTree::removeItem(drive());
        FileTree::removeItem(defaultRoot());
        fillStore(defaultRoot());
        makeFolder(drive());
        volumes.setFacts(row.free ? std::optional(VolumeInfo::Facts{"ext4", false, *row.free, 1 << 30}) : std::nullopt);
        copier.calls.clear();
        copier.failAt = row.failAt;
        struct Seen {
            qsizetype copies = 0;
            bool oldEntriesThere = false;
            bool moving = false;
        };
        std::vector<Seen> commits;
        auto commit = [&] {
            commits.push_back({copier.calls.size(),
                               exists(defaultRoot() + "/com.a/1.0.zip") && exists(defaultRoot() + "/com.c/1.0.zip"),
                               RollbackStore::isMovingBackupStore()});
        };

        const auto result = test::settleWithin(store.copyBackupStore(defaultRoot(), driveRoot(), {}, commit));
        ASSERT_TRUE(result) << row.name;
        EXPECT_EQ(result->value, row.expected) << row.name;
        ASSERT_EQ(commits.size(), row.committed ? 1U : 0U) << row.name;
        if (row.committed) {
            EXPECT_EQ(commits[0].copies, 3) << row.name;
            EXPECT_TRUE(commits[0].oldEntriesThere) << row.name;
            EXPECT_TRUE(commits[0].moving) << row.name;
            EXPECT_FALSE(exists(defaultRoot() + "/com.a")) << row.name;
        }
    }
}
