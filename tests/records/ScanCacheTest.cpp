#include "records/ScanCache.h"
#include "platform/UserFolders.h"
#include "records/RecordCodec.h"
#include "support/HangGuard.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using test::readFile;
using test::writeFile;

AppRecord record(const QString &identifier)
{
    AppRecord r;
    r.app.bundleIdentifier = identifier;
    r.app.name = identifier.section(u'.', -1);
    r.app.path = QUrl::fromLocalFile(u"/Applications/"_s + r.app.name + u".app"_s);
    r.app.shortVersion = u"1.0"_s;
    r.app.source = UpdateSource::sparkle;
    return r;
}

AppRecord recordWithUpdate(const QString &identifier)
{
    AppRecord r = record(identifier);
    AvailableUpdate u;
    u.shortVersion = u"2.0"_s;
    u.via = UpdateSource::github;
    u.downloadURL = QUrl(u"https://example.com/a%20b/Foo.zip?x=1"_s);
    u.publishedAt = Timestamp{735'000'000.25};
    u.releaseNotesHTML = u"<p>Grüße</p>"_s;
    r.update = u;
    r.checkFailed = false;
    r.blocked = BlockedUpdate{u"3.0"_s, std::nullopt, BlockedUpdate::MacOS{u"15.0"_s}};
    return r;
}

ScanSummary summary(qint64 scanned)
{
    return ScanSummary{scanned, 1, 0, 0, 4096, Timestamp{735'000'000.123456}};
}

QJsonObject asJson(const AppRecord &r)
{
    return encodeRecord(r, encodeAppRecord);
}

// A minimal record as another version of the program might have written it.
const char *const kGoodRecord =
    R"({"app":{"bundleIdentifier":"a","name":"A","path":"file:///A.app","shortVersion":"1","source":"sparkle"}})";
const char *const kGoodSummary =
    R"({"totalScanned":1,"behind":0,"ignored":0,"securityFixes":0,"totalDownloadBytes":0,"finishedAt":1.5})";

} // namespace

TEST(ScanCache, FirstSaveCreatesTheFolderAndWritesCompactJson)
{
    const UserFolders folders;
    ASSERT_FALSE(QFileInfo::exists(folders.applicationSupport()));
    ScanCache cache(folders);
    EXPECT_EQ(cache.path(), folders.applicationSupport() + u"/lastscan.json"_s);
    EXPECT_TRUE(cache.path().endsWith(u"/Quillmoss/lastscan.json"_s));

    cache.save({}, summary(0));
    cache.flush();
    EXPECT_EQ(readFile(cache.path()),
              QByteArray(R"({"records":[],"summary":{"behind":1,"finishedAt":735000000.123456,"ignored":0,)"
                         R"("securityFixes":0,"totalDownloadBytes":4096,"totalScanned":0}})"));

    const std::optional<ScanCache::Payload> loaded = cache.load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->records.isEmpty());
    EXPECT_EQ(loaded->summary.totalDownloadBytes, 4096);
    EXPECT_EQ(loaded->summary.finishedAt, summary(0).finishedAt);
}

TEST(ScanCache, RecordsComeBackInOrderWithEveryField)
{
    const UserFolders folders;
    const QList<AppRecord> records{recordWithUpdate(u"com.example.Zeta"_s), record(u"com.example.Alpha"_s),
                                   recordWithUpdate(u"com.example.Mid"_s)};
    {
        ScanCache cache(folders);
        cache.save(records, summary(3));
    } // the destructor waits for the write

    const std::optional<ScanCache::Payload> loaded = ScanCache(folders).load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->records.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        EXPECT_EQ(asJson(loaded->records.at(i)), asJson(records.at(i))) << i;
    EXPECT_EQ(loaded->summary.totalScanned, 3);
}

TEST(ScanCache, NewestSaveWins)
{
    ScanCache cache{UserFolders()};
    for (qint64 i = 0; i < 200; ++i)
        cache.save({record(u"com.example.App%1"_s.arg(i))}, summary(i));
    cache.flush();
    std::optional<ScanCache::Payload> loaded = cache.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->summary.totalScanned, 199);
    ASSERT_EQ(loaded->records.size(), 1);
    EXPECT_EQ(loaded->records.front().id(), u"com.example.App199"_s);

    // Saves from several threads at once leave one whole payload, never a mix.
    std::vector<std::thread> savers;
    for (qint64 t = 0; t < 4; ++t)
        savers.emplace_back([&cache, t] {
            for (qint64 i = 0; i < 50; ++i)
                cache.save({record(u"com.example.T%1"_s.arg(t)), record(u"com.example.T%1"_s.arg(t))}, summary(t));
        });
    for (std::thread &saver : savers)
        saver.join();
    cache.flush();
    loaded = cache.load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->records.size(), 2);
    EXPECT_EQ(loaded->records.at(0).id(), u"com.example.T%1"_s.arg(loaded->summary.totalScanned));
    EXPECT_EQ(loaded->records.at(1).id(), loaded->records.at(0).id());
}

TEST(ScanCache, OneBadPartRejectsTheWholeFileAndLeavesItAlone)
{
    const auto withRecords = [](const QByteArray &records) {
        return "{\"records\":[" + records + "],\"summary\":" + QByteArray(kGoodSummary) + "}";
    };
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"unknown source", withRecords(QByteArray(kGoodRecord) + ","
                                       + R"({"app":{"bundleIdentifier":"b","name":"B","path":"file:///B.app",)"
                                         R"("shortVersion":"1","source":"appcast"}})")},
        {"null record", withRecords(QByteArray(kGoodRecord) + ",null")},
        {"no summary", "{\"records\":[" + QByteArray(kGoodRecord) + "]}"},
        {"no records", "{\"summary\":" + QByteArray(kGoodSummary) + "}"},
        {"records not a list", "{\"records\":{},\"summary\":" + QByteArray(kGoodSummary) + "}"},
        {"summary without a date", withRecords(kGoodRecord).replace(",\"finishedAt\":1.5", "")},
        {"truncated", withRecords(kGoodRecord).chopped(1)},
        {"a list at the top", "[" + withRecords(kGoodRecord) + "]"},
        {"empty", QByteArray()},
        {"not JSON", QByteArray("\xff\xfe\x00garbage", 10)},
    };
    const UserFolders folders;
    const ScanCache cache(folders);
    for (const auto &c : cases) {
        writeFile(cache.path(), c.bytes);
        EXPECT_FALSE(cache.load()) << c.what;
        EXPECT_EQ(readFile(cache.path()), c.bytes) << c.what;
    }

    writeFile(cache.path(), withRecords(kGoodRecord));
    EXPECT_TRUE(cache.load());
}

TEST(ScanCache, MembersFromLaterVersionsAreIgnored)
{
    const QByteArray bytes =
        R"({"version":2,"records":[{"app":{"bundleIdentifier":"a","name":"A","path":"file:///A.app","shortVersion":"1",)"
        R"("source":"homebrew","icon":"x"},"pinned":true,"update":{"shortVersion":"2","isSecurityFix":false,)"
        R"("via":"homebrew","homebrewToken":"a","rating":5}}],"summary":)"
        + QByteArray(kGoodSummary).replace("{", R"({"duration":3,)") + "}";
    const ScanCache cache{UserFolders()};
    writeFile(cache.path(), bytes);
    const std::optional<ScanCache::Payload> loaded = cache.load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->records.size(), 1);
    EXPECT_EQ(loaded->records.front().update->homebrewToken, u"a"_s);
    EXPECT_EQ(loaded->summary.finishedAt.secondsSinceReferenceDate, 1.5);
}

TEST(ScanCache, MissingOrUnreadableFileGivesNothing)
{
    const ScanCache cache{UserFolders()};
    EXPECT_FALSE(cache.load());
    ASSERT_TRUE(QDir().mkpath(cache.path())); // a folder where the file should be
    EXPECT_FALSE(cache.load());
    EXPECT_TRUE(QFileInfo(cache.path()).isDir());
}

TEST(ScanCache, AFifoOrDeviceInPlaceOfTheFileGivesNothingAtOnce)
{
    ScanCache cache{UserFolders()};
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cache.path()).path()));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, cache.path()));
    {
        const test::HangGuard guard("loading the last scan from a link to /dev/zero", 20s);
        EXPECT_FALSE(cache.load());
    }
    ASSERT_TRUE(QFile::remove(cache.path()));

    ASSERT_EQ(::mkfifo(QFile::encodeName(cache.path()).constData(), 0600), 0);
    {
        const test::HangGuard guard("loading the last scan from a FIFO", 20s);
        EXPECT_FALSE(cache.load());
    }
    // A cache is only a copy: the next scan takes the FIFO's place.
    cache.save({record(u"com.example.A"_s)}, summary(1));
    cache.flush();
    const std::optional<ScanCache::Payload> loaded = cache.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->summary.totalScanned, 1);
}

TEST(ScanCache, FileInPlaceOfTheFolderMakesSavesDoNothing)
{
    const UserFolders folders;
    const QString blocker = folders.applicationSupport();
    writeFile(blocker, "not a folder");
    {
        ScanCache cache(folders);
        cache.save({record(u"com.example.A"_s)}, summary(1));
        cache.flush();
        EXPECT_FALSE(cache.load());
    }
    EXPECT_EQ(readFile(blocker), QByteArray("not a folder"));
    EXPECT_FALSE(ScanCache(folders).load());
}

TEST(ScanCache, PayloadThatCannotBeJsonKeepsThePreviousFile)
{
    ScanCache cache{UserFolders()};
    cache.save({record(u"com.example.A"_s)}, summary(1));
    cache.flush();
    const QByteArray before = readFile(cache.path());
    ASSERT_FALSE(before.isEmpty());

    AppRecord bad = recordWithUpdate(u"com.example.B"_s);
    bad.update->publishedAt = Timestamp{std::numeric_limits<double>::quiet_NaN()};
    cache.save({bad}, summary(2));
    ScanSummary infinite = summary(3);
    infinite.finishedAt = Timestamp{std::numeric_limits<double>::infinity()};
    cache.save({}, infinite);
    cache.flush();
    EXPECT_EQ(readFile(cache.path()), before);
}
