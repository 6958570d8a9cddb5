#include "backups/DataMeasure.h"
#include "backups/DataFingerprint.h"
#include "backups/RealSizeCache.h"

#include "DataFixture.h"
#include "support/FakeClock.h"
#include "support/FakePrivateSize.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using DataBackup::Measure;

namespace {

// A data folder with every kind of entry, and the skipped names at the top and further down.
void makeAppData(const QString &root, bool decomposedName, bool reversed)
{
    const QString app = root + "/App";
    ASSERT_TRUE(QDir().mkpath(app + "/Sub/Empty"));
    const QString cafe = decomposedName ? QStringLiteral("Cafe\u0301.txt") : QStringLiteral("Caf\u00e9.txt");
    struct File {
        QString path;
        QByteArray bytes;
        qint64 modified;
    };
    QList<File> files{
        {app + "/notes.txt", "hello", 1'700'000'000'000'500'000}, // half a millisecond: rounds up
        {app + "/Sub/data.bin", "abc", 1'600'000'000'123'456'789},
        {app + "/.hidden", "h", 0},
        {app + u'/' + cafe, "ca", -1'500'000}, // before 1970, a half: away from zero
        {app + "/Caches/big.cache", QByteArray(4096, 'c'), 0},
        {app + "/Sub/Logs/today.log", "log", 0},
        {app + "/.DS_Store", "finder", 0},
    };
    if (reversed)
        std::reverse(files.begin(), files.end());
    for (const File &file : files)
        test::writeDataFile(file.path, file.bytes, file.modified);
    test::makeLink("Sub/data.bin", app + "/latest");
    test::makeLink("nowhere", app + "/dangling");
}

} // namespace

TEST(DataFingerprint, AFixtureTreeHasAFrozenFingerprint)
{
    makeAppData(test::testRoot() + "/one", false, false);
    const QStringList folders{test::testRoot() + "/one/App"};
    EXPECT_EQ(DataBackup::fingerprintLines(folders),
              (QStringList{"D\tApp/Sub", "D\tApp/Sub/Empty", "F\tApp/.hidden\t1\t0", "F\tApp/Caf\u00e9.txt\t2\t-2",
                           "F\tApp/Sub/data.bin\t3\t1600000000123", "F\tApp/notes.txt\t5\t1700000000001",
                           "L\tApp/dangling\tnowhere", "L\tApp/latest\tSub/data.bin"}));
    EXPECT_EQ(DataBackup::fingerprint(folders), "9cb89eaab8072ea05d6e2a643f99ecbf2761d03698e550dd4f25dc1011dd007c");
}

TEST(DataFingerprint, SameEntriesMadeInAnotherOrderGiveTheSameFingerprint)
{
    makeAppData(test::testRoot() + "/one", false, false);
    makeAppData(test::testRoot() + "/two", true, true);
    EXPECT_EQ(DataBackup::fingerprint({test::testRoot() + "/two/App"}),
              "9cb89eaab8072ea05d6e2a643f99ecbf2761d03698e550dd4f25dc1011dd007c");
    // Folders named alike in other places are the same data.
    EXPECT_EQ(DataBackup::fingerprint({test::testRoot() + "/two/App/"}),
              DataBackup::fingerprint({test::testRoot() + "/one/App"}));
}

TEST(DataFingerprint, ChangesWithATimeANameOrALink)
{
    const QString app = test::testRoot() + "/one/App";
    makeAppData(test::testRoot() + "/one", false, false);
    const QString before = DataBackup::fingerprint({app});

    ASSERT_TRUE(test::setFileTimes(app + "/Sub/data.bin", 0, 1'600'000'000'124'000'000));
    const QString touched = DataBackup::fingerprint({app});
    EXPECT_NE(touched, before);

    ASSERT_TRUE(QFile::rename(app + "/notes.txt", app + "/Notes.txt"));
    const QString renamed = DataBackup::fingerprint({app});
    EXPECT_NE(renamed, touched);

    ASSERT_TRUE(QFile::remove(app + "/dangling"));
    test::makeLink("somewhere", app + "/dangling");
    EXPECT_NE(DataBackup::fingerprint({app}), renamed);

    // What the skipped folders hold is not data.
    const QString relinked = DataBackup::fingerprint({app});
    test::writeDataFile(app + "/Caches/more.cache", "more");
    EXPECT_EQ(DataBackup::fingerprint({app}), relinked);
}

TEST(DataMeasure, OnlySkippedNamesMeasureAndFingerprintAsNothing)
{
    const QString skipped = test::testRoot() + "/a/App";
    test::writeDataFile(skipped + "/Caches/cache.db", QByteArray(1000, 'c'));
    test::writeDataFile(skipped + "/Logs/app.log", "log");
    test::writeDataFile(skipped + "/.DS_Store", "finder");
    const QString empty = test::testRoot() + "/b/App";
    ASSERT_TRUE(QDir().mkpath(empty));

    EXPECT_EQ(DataBackup::measureItem(skipped), (Measure{0, 0}));
    EXPECT_EQ(DataBackup::fingerprint({skipped}), DataBackup::fingerprint({empty}));
    EXPECT_EQ(DataBackup::fingerprint({empty}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(DataMeasure, CountsRegularFilesBelowTheFoldersAndNoLinks)
{
    makeAppData(test::testRoot() + "/one", false, false);
    const QString app = test::testRoot() + "/one/App";
    EXPECT_EQ(DataBackup::measureItem(app), (Measure{5 + 3 + 1 + 2, 4}));
    test::writeDataFile(test::testRoot() + "/Other/a", "12345678");
    EXPECT_EQ(DataBackup::measureItems({app, test::testRoot() + "/Other", test::testRoot() + "/missing"}),
              (Measure{19, 5}));
    EXPECT_EQ(DataBackup::measureItem(test::testRoot() + "/missing"), (Measure{0, 0}));
    // A data folder that is a link is not followed.
    test::makeLink(app, test::testRoot() + "/link");
    EXPECT_EQ(DataBackup::measureItem(test::testRoot() + "/link"), (Measure{0, 0}));
}

TEST(DataMeasure, RealSizeCountsPrivateBlocksOfEveryFile)
{
    const QString snapshot = test::testRoot() + "/1.0 20260105T102030Z.data";
    test::writeDataFile(snapshot + "/manifest.json", "{}");
    test::writeDataFile(snapshot + "/App/data.db", QByteArray(10'000, 'd'));
    test::writeDataFile(snapshot + "/App/Caches/kept.cache", "c");
    test::makeLink(snapshot + "/App/data.db", snapshot + "/App/link");
    test::FakePrivateSize sizes;
    sizes.bytes.insert(snapshot + "/App/data.db", 4096);
    sizes.bytes.insert(snapshot + "/App/Caches/kept.cache", 100);
    sizes.bytes.insert(snapshot + "/App/link", 1'000'000);
    EXPECT_EQ(DataBackup::allocatedBytes(snapshot, sizes), 4096 + 100);

    // Where the file system cannot tell, the file's allocated blocks count.
    sizes.bytes.clear();
    sizes.fallback = std::nullopt;
    EXPECT_EQ(DataBackup::allocatedBytes(snapshot, sizes),
              test::allocatedBytes(snapshot + "/manifest.json") + test::allocatedBytes(snapshot + "/App/data.db")
                  + test::allocatedBytes(snapshot + "/App/Caches/kept.cache"));
    EXPECT_EQ(DataBackup::allocatedBytes(test::testRoot() + "/missing", sizes), 0);
}

TEST(DataMeasure, RealSizeIsMeasuredOncePerMinute)
{
    test::FakeClock clock;
    RealSizeCache cache(clock);
    int measured = 0;
    const auto measure = [&measured] { return qint64(++measured * 1000); };
    EXPECT_EQ(cache.bytes("/store/a.data", measure), 1000);
    clock.advance(std::chrono::seconds(59));
    EXPECT_EQ(cache.bytes("/store/a.data", measure), 1000);
    EXPECT_EQ(cache.bytes("/store/b.data", measure), 2000);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(cache.bytes("/store/a.data", measure), 3000);
    EXPECT_EQ(measured, 3);
}
