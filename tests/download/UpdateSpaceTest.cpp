#include "download/UpdateSpace.h"

#include "support/Await.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <limits>
#include <thread>
#include <vector>

using namespace quillmoss;

namespace {

using ByVolume = UpdateSpace::ByVolume;
using Check = UpdateSpace::Check;
using Skip = UpdateSpace::BackupSkip;

constexpr qint64 gb = 1'000'000'000;
constexpr qint64 largest = std::numeric_limits<qint64>::max();

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30'000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

qint64 sum(const std::optional<ByVolume> &table)
{
    qint64 total = 0;
    for (const auto &[volume, bytes] : table.value_or(ByVolume{}))
        total += bytes;
    return total;
}

} // namespace

namespace quillmoss {
inline void PrintTo(const Check &check, std::ostream *out)
{
    *out << "(required " << check.required << ", available " << check.available << (check.ok ? ", ok)" : ", short)");
}
} // namespace quillmoss

TEST(UpdateSpace, FourUpdatesShareOneVolume)
{
    UpdateSpace space;
    const ByVolume free{{"/", 10 * gb}};
    const ByVolume needs{{"/", 3 * gb}};
    const QStringList apps{"com.example.a", "com.example.b", "com.example.c", "com.example.d"};
    const qint64 reservedBefore[] = {0, 3 * gb, 6 * gb};
    for (int i = 0; i < 3; ++i) {
        qint64 reserved = 0;
        for (const QString &app : apps)
            reserved += sum(space.reservation(app));
        EXPECT_EQ(reserved, reservedBefore[i]) << "available " << 10 * gb - reserved << " for " << i;
        EXPECT_EQ(space.reserve(apps[i], needs, free), Check{}) << apps[i].toStdString();
        EXPECT_EQ(space.reservation(apps[i]), needs);
    }
    EXPECT_EQ(space.reserve(apps[3], needs, free), (Check{4 * gb, 1 * gb, false}));
    EXPECT_FALSE(space.reservation(apps[3])) << "a failed check reserves nothing";

    // The app's own earlier reservation is not counted against it; a new one replaces it.
    EXPECT_EQ(space.reserve(apps[2], ByVolume{{"/", 2 * gb}}, free), Check{});
    EXPECT_EQ(space.reservation(apps[2]), (ByVolume{{"/", 2 * gb}}));
    space.releaseReservation(apps[0]);
    space.releaseReservation(apps[0]);
    space.releaseReservation(QStringLiteral("com.example.none"));
    EXPECT_FALSE(space.reservation(apps[0]));
    EXPECT_EQ(space.reservation(apps[1]), needs);
    EXPECT_EQ(space.reserve(apps[3], needs, free), Check{});

    // Volumes whose room is unknown are not checked.
    EXPECT_EQ(space.reserve(QStringLiteral("com.example.e"), ByVolume{{"/", 50 * gb}}, {}), Check{});
    EXPECT_EQ(space.reservation(QStringLiteral("com.example.e")), (ByVolume{{"/", 50 * gb}}));
}

TEST(UpdateSpace, ChecksEachNeedWithItsMargin)
{
    const struct {
        const char *name;
        ByVolume needs;
        ByVolume free;
        ByVolume others;
        Check check;
    } cases[] = {
        {"half a gigabyte needs one", {{"/", gb / 2}}, {{"/", gb - 1}}, {}, {gb, gb - 1, false}},
        {"available equal to required passes", {{"/", gb / 2}}, {{"/", gb}}, {}, {}},
        {"the margin stops at a gigabyte", {{"/", 4 * gb}}, {{"/", 5 * gb - 1}}, {}, {5 * gb, 5 * gb - 1, false}},
        {"others' reservations are spent", {{"/", gb}}, {{"/", 5 * gb}}, {{"/", 4 * gb}}, {2 * gb, gb, false}},
        {"never below zero", {{"/", 1}}, {{"/", 5 * gb}}, {{"/", 6 * gb}}, {2, 0, false}},
        {"no free figure, no check", {{"/Volumes/X", 9 * gb}}, {{"/", gb}}, {}, {}},
        {"a need of 0 is not checked", {{"/", 0}}, {{"/", 0}}, {}, {}},
        {"volumes in the order of their paths",
         {{"/b", 3 * gb}, {"/a", 2 * gb}},
         {{"/a", 0}, {"/b", 0}},
         {},
         {3 * gb, 0, false}},
        {"a size near 2^63 does not wrap", {{"/", largest - 5}}, {{"/", 10 * gb}}, {}, {largest, 10 * gb, false}},
        {"nor do reservations near it", {{"/", 1}}, {{"/", -10}}, {{"/", largest}}, {2, 0, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateSpace::checkNeeds(c.needs, c.free, c.others), c.check) << c.name;
}

TEST(UpdateSpace, NeedsLandOnTheAppsAndTheTemporaryVolume)
{
    const struct {
        const char *name;
        std::optional<qint64> download;
        qint64 app;
        const char *tempVolume;
        ByVolume needs;
    } cases[] = {
        {"two volumes", 700, 300, "/tmp", {{"/", 300}, {"/tmp", 700}}},
        {"one volume sums app and download", 700, 300, "/", {{"/", 1000}}},
        {"no download size", std::nullopt, 300, "/tmp", {{"/", 300}, {"/tmp", 0}}},
        {"a negative app size and download", -5, -3, "/tmp", {{"/", 0}, {"/tmp", 0}}},
        {"sums saturate", largest - 10, largest - 10, "/", {{"/", largest}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UpdateSpace::neededBytesByVolume(c.download, c.app, "/", QString::fromLatin1(c.tempVolume)), c.needs)
            << c.name;
    }
}

TEST(UpdateSpace, KeepsThePreviousVersionWhenItFitsUnderTheLimit)
{
    const struct {
        const char *name;
        qint64 app;
        std::optional<qint64> free;
        qint64 pending;
        std::optional<Skip> skip;
    } cases[] = {
        {"exactly at the limit", 5 * gb, 100 * gb, 0, std::nullopt},
        {"one byte over", 5 * gb + 1, 100 * gb, 0, Skip::tooLarge(5 * gb + 1)},
        {"over the limit whatever the room", 7 * gb, std::nullopt, 0, Skip::tooLarge(7 * gb)},
        {"room unknown", 5 * gb, std::nullopt, 0, std::nullopt},
        {"room for the copy and its margin", 2 * gb, 3 * gb, 0, std::nullopt},
        {"one byte short", 2 * gb, 3 * gb - 1, 0, Skip::lowSpace()},
        {"a small app's margin is its size", 100, 199, 0, Skip::lowSpace()},
        {"pending bytes count", 2 * gb, 3 * gb, 1, Skip::lowSpace()},
        {"negative pending bytes do not", 2 * gb, 3 * gb, -gb, std::nullopt},
        {"pending bytes near 2^63 do not wrap", gb, largest - 1, largest - 5, Skip::lowSpace()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateSpace::backupSkip(c.app, c.free, c.pending), c.skip) << c.name;

    EXPECT_EQ(Skip::tooLarge(5), Skip::tooLarge(5));
    EXPECT_NE(Skip::tooLarge(5), Skip::tooLarge(6));
    EXPECT_NE(Skip::tooLarge(0), Skip::lowSpace());
}

TEST(UpdateSpace, SkipsAreWordedAndTakenOnce)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Skip::lowSpace().message(english), "Previous version not kept: not enough free space for a copy.");
    EXPECT_EQ(Skip::tooLarge(7'250'000'000).message(english),
              "Previous version not kept: 7.25 GB, over the 5 GB limit.");

    UpdateSpace space;
    space.setBackupSkip(QStringLiteral("com.example.a"), Skip::lowSpace());
    space.setBackupSkip(QStringLiteral("com.example.a"), Skip::tooLarge(9 * gb));
    EXPECT_EQ(space.takeBackupSkip(QStringLiteral("com.example.a")), Skip::tooLarge(9 * gb));
    EXPECT_EQ(space.takeBackupSkip(QStringLiteral("com.example.a")), std::nullopt);
    EXPECT_EQ(space.takeBackupSkip(QStringLiteral("com.example.b")), std::nullopt);
}

TEST(UpdateSpace, SixteenThreadsReservingAtOnceNeverOvercommit)
{
    for (int round = 0; round < 20; ++round) {
        UpdateSpace space;
        const ByVolume free{{"/", 10 * gb}};
        // Each needs 2 GB with its margin: nine fit beside one another, never ten.
        const ByVolume needs{{"/", gb}};
        std::latch start(16);
        std::atomic<int> passed = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < 16; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                if (space.reserve(QStringLiteral("com.example.%1").arg(i), needs, free).ok)
                    ++passed;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        ASSERT_EQ(passed.load(), 9) << "round " << round;
        qint64 reserved = 0;
        for (int i = 0; i < 16; ++i)
            reserved += sum(space.reservation(QStringLiteral("com.example.%1").arg(i)));
        EXPECT_EQ(reserved, 9 * gb);
    }
}

TEST(UpdateSpace, AllocatedSizeCountsTheBlocksBelowWithoutFollowingLinks)
{
    const QString root = test::testRoot();
    const QString app = root + "/Notes.app";
    for (int i = 0; i < 40; ++i)
        test::writeFile(app + QStringLiteral("/Contents/Resources/%1/file%2").arg(i % 7).arg(i),
                        QByteArray(i * 3001, 'x'));
    // A link to something large outside, and one to a folder, count as links only.
    test::writeFile(root + "/outside/large", QByteArray(4'000'000, 'y'));
    ASSERT_TRUE(QFile::link(root + "/outside/large", app + "/Contents/large"));
    ASSERT_TRUE(QFile::link(root + "/outside", app + "/Contents/outside"));
    // A sparse file is as large as its blocks.
    QFile sparse(app + "/Contents/sparse");
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(500'000'000));
    sparse.close();

    const auto size = UpdateSpace::allocatedSize(app);
    ASSERT_TRUE(size);
    const qint64 withFolder = run("du", {"-s", "-B1", app}).section(u'\t', 0, 0).toLongLong();
    const qint64 folderItself =
        run("stat", {"-c", "%b", app}).toLongLong() * run("stat", {"-c", "%B", app}).toLongLong();
    EXPECT_EQ(*size, withFolder - folderItself);
    EXPECT_LT(*size, 10'000'000);

    EXPECT_EQ(UpdateSpace::allocatedSize(root + "/missing"), std::nullopt);
    EXPECT_EQ(UpdateSpace::allocatedSize(root + "/outside/large"), std::nullopt) << "a file has nothing below it";
    EXPECT_EQ(UpdateSpace::allocatedSize(app + "/Contents/outside"), std::nullopt) << "a link is not followed";
}

TEST(UpdateSpace, VolumesAndRoomComeFromTheNearestExistingFolder)
{
    const QString root = test::testRoot();
    const QString mountPoint = run("stat", {"-c", "%m", root});
    ASSERT_FALSE(mountPoint.isEmpty());
    EXPECT_EQ(UpdateSpace::volumePath(root), mountPoint);
    EXPECT_EQ(UpdateSpace::volumePath(root + "/not/yet/made"), mountPoint);
    if (QFileInfo::exists("/dev/shm")) {
        EXPECT_EQ(UpdateSpace::volumePath("/dev/shm"), run("stat", {"-c", "%m", "/dev/shm"}));
    }
    const auto room = UpdateSpace::availableCapacity(root + "/not/yet/made");
    ASSERT_TRUE(room);
    EXPECT_GE(*room, 0);
}

TEST(UpdateSpace, TheNearestExistingFolderIsFoundForEveryPath)
{
    const QString cwd = QDir::currentPath();
    const QString cwdVolume = run("stat", {"-c", "%m", cwd});
    ASSERT_FALSE(cwdVolume.isEmpty());
    const struct {
        const char *path;
        QString volume;
    } cases[] = {
        {"", cwdVolume},
        {"not/yet/made", cwdVolume},
        {"/", run("stat", {"-c", "%m", "/"})},
        {"/no-such-top-folder/below", run("stat", {"-c", "%m", "/"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UpdateSpace::volumePath(QString::fromUtf8(c.path)), c.volume);
        EXPECT_TRUE(UpdateSpace::availableCapacity(QString::fromUtf8(c.path)));
    }
}

TEST(UpdateSpace, ATemporaryFolderThatDoesNotExistIsCheckedOnTmp)
{
    const QString app = test::testRoot() + "/Applications/Notes.app";
    test::writeFile(app + "/Contents/Info.plist", "<plist/>");
    const QString missing = test::testRoot() + "/no-temporary";
    const test::ScopedEnv tmpdir("TMPDIR", missing);
    UpdateSpace space;
    const auto check = test::settle(space.spaceCheck(app, "com.example.notes", 1000));
    EXPECT_TRUE(check.ok);
    const QString appVolume = UpdateSpace::volumePath(app);
    const QString tmpVolume = UpdateSpace::volumePath("/tmp");
    ByVolume expected{{appVolume, check.appBytes}};
    expected[tmpVolume] += 1000;
    EXPECT_EQ(space.reservation("com.example.notes"), expected);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(UpdateSpace, SpaceCheckMeasuresReservesAndKeepsTheSize)
{
    const QString app = test::testRoot() + "/Applications/Notes.app";
    test::writeFile(app + "/Contents/Info.plist", QByteArray(20'000, 'p'));
    test::writeFile(app + "/Contents/MacOS/Notes", QByteArray(90'000, 'b'));
    const QString id = QStringLiteral("com.example.notes");
    const auto measured = UpdateSpace::allocatedSize(app);
    ASSERT_TRUE(measured);

    UpdateSpace space;
    const auto check = test::settle(space.spaceCheck(app, id, 1'000'000));
    EXPECT_EQ(check.appBytes, *measured);
    EXPECT_TRUE(check.ok);
    // The test folder is inside the temporary folder: one volume holds both amounts.
    const QString volume = UpdateSpace::volumePath(test::testRoot());
    ASSERT_EQ(UpdateSpace::volumePath(QDir::tempPath()), volume);
    EXPECT_EQ(space.reservation(id), (ByVolume{{volume, *measured + 1'000'000}}));

    // The keep-previous decision of the same update reuses the measurement.
    test::writeFile(app + "/Contents/Resources/more", QByteArray(200'000, 'm'));
    EXPECT_EQ(space.cachedAppSize(app, id), measured);
    EXPECT_GT(space.cachedAppSize(test::testRoot() + "/Applications/../Applications/Notes.app", id), measured)
        << "another path measures afresh";
    space.releaseReservation(id);
    EXPECT_FALSE(space.reservation(id));
    EXPECT_GT(space.cachedAppSize(app, id), measured);

    // A download that cannot fit fails the check and reserves nothing.
    const auto tooLarge = test::settle(space.spaceCheck(app, id, largest - 1));
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_EQ(tooLarge.required, largest);
    EXPECT_GE(tooLarge.available, 0);
    EXPECT_FALSE(space.reservation(id));
}
