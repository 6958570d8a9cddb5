#include "platform/PlistUserDefaults.h"

#include "core/AtomicFile.h"
#include "platform/PlatformLog.h"
#include "platform/PropertyList.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace quillmoss;

namespace {

const QString kDomain = UserDefaults::standardDomain();

QString preferencesFolder()
{
    return test::testHome() + "/.config/Quillmoss/Preferences";
}

QString domainFile()
{
    return preferencesFolder() + "/" + kDomain + ".plist";
}

std::optional<PropertyValue::Dictionary> fileContents()
{
    const auto document = PropertyList::readFile(domainFile());
    return document ? document->asDictionary() : std::nullopt;
}

// What `read` makes of the value under `key`; nullopt when there is none.
template <typename Read>
auto readIn(const PropertyValue::Dictionary &contents, const QString &key, Read read)
    -> decltype((std::declval<PropertyValue>().*read)())
{
    const auto found = contents.constFind(key);
    if (found == contents.cend())
        return std::nullopt;
    return ((*found).*read)();
}

} // namespace

TEST(PlistUserDefaultsWriter, KilledMidWriteLeavesTheOldFileOrTheNewOne)
{
    // The file exists from the start, so every moment has a whole one to find.
    ASSERT_TRUE(PlistUserDefaults::open(preferencesFolder(), kDomain)->setInteger("run", -1));
    // Each run is killed later than the one before, counted in the rounds it announced after
    // its first write reached the file.
    for (const int run : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(run);
        QProcess child;
        child.start(test::ownExecutable(),
                    {"--quillmoss-defaults-writer", preferencesFolder(), kDomain, QString::number(run)});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_EQ(test::nextLineOf(child), "round 1");
        // Another process reading while the child writes finds a whole file every time.
        ASSERT_TRUE(test::eventually([&] {
            const auto contents = fileContents();
            EXPECT_TRUE(contents) << "a reader found a torn settings file";
            return contents && readIn(*contents, "run", &PropertyValue::asInteger) == run;
        }));
        for (int line = 0; line < run * run * 4; ++line)
            ASSERT_FALSE(test::nextLineOf(child).isEmpty()) << "the child stopped";
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        const auto contents = fileContents();
        ASSERT_TRUE(contents) << "a torn settings file";
        EXPECT_EQ(readIn(*contents, "run", &PropertyValue::asInteger), run);
        const std::int64_t round = readIn(*contents, "round", &PropertyValue::asInteger).value_or(0);
        // A round's blobs are all set before its number: a file naming round N holds N's blobs,
        // or the next round's where they were set before the write began.
        for (const char *key : {"blob-a", "blob-b", "blob-c"}) {
            const auto blob = readIn(*contents, key, &PropertyValue::asData);
            if (round == 0 && !blob)
                continue;
            ASSERT_TRUE(blob) << key;
            ASSERT_EQ(blob->size(), 256 * 1024) << key;
            const char fill = blob->front();
            EXPECT_EQ(blob->count(fill), blob->size()) << key << " mixes two values";
            EXPECT_TRUE(fill == char(round % 256) || fill == char((round + 1) % 256)) << key;
        }
    }
}

TEST(PlistUserDefaultsWriter, WriteFailureIsReportedAndTheValuesAreWrittenWithTheNextChange)
{
    const QString secret = "token-that-must-not-be-logged";
    auto store = PlistUserDefaults::open(preferencesFolder(), kDomain);
    QSignalSpy failed(store.get(), &PlistUserDefaults::writeFailed);
    // Nothing can be written under a folder that is a file, whoever runs the test.
    ASSERT_TRUE(QDir(preferencesFolder()).removeRecursively());
    ASSERT_TRUE(test::writeFile(preferencesFolder(), "in the way"));

    test::LogCapture log;
    ASSERT_TRUE(store->setString("accessToken", secret));
    ASSERT_TRUE(store->setBool("automaticChecks", true));
    EXPECT_EQ(store->stringValue("accessToken"), secret);
    ASSERT_TRUE(test::eventually([&] { return failed.count() > 0; }));
    EXPECT_EQ(failed.first().first().toString(), domainFile());
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log.contains(lcPlatform(), QtWarningMsg, kDomain));
    EXPECT_TRUE(log.contains(lcPlatform(), QtWarningMsg, domainFile()));
    for (const test::LogLine &line : log.lines())
        EXPECT_FALSE(line.text.contains(secret)) << line.text.toStdString();
    // Nothing was lost in memory.
    EXPECT_EQ(store->stringValue("accessToken"), secret);
    EXPECT_EQ(store->boolValue("automaticChecks"), true);

    ASSERT_TRUE(QFile::remove(preferencesFolder()));
    ASSERT_TRUE(store->setInteger("launches", 3));
    ASSERT_TRUE(store->flush());
    const auto contents = fileContents();
    ASSERT_TRUE(contents);
    EXPECT_EQ(readIn(*contents, "accessToken", &PropertyValue::asString), secret);
    EXPECT_EQ(readIn(*contents, "automaticChecks", &PropertyValue::asBoolean), true);
    EXPECT_EQ(readIn(*contents, "launches", &PropertyValue::asInteger), 3);
}

TEST(PlistUserDefaultsWriter, BurstOfChangesCoalescesAndClosingWritesTheLastState)
{
    std::atomic<int> writes = 0;
    std::promise<void> firstWriteStarted;
    std::promise<void> releaseFirstWrite;
    std::shared_future<void> released = releaseFirstWrite.get_future().share();
    auto writeFile = [&](const QString &path, const QByteArray &bytes) {
        if (++writes == 1) {
            firstWriteStarted.set_value();
            released.wait();
        }
        return AtomicFile::write(path, bytes, AtomicFile::Folder::Create);
    };
    auto store = PlistUserDefaults::open(preferencesFolder(), kDomain, UserDefaults::Access::ReadWrite, writeFile);

    ASSERT_TRUE(store->setInteger("count", 0));
    // The setter returned while its write is held up: the caller never waits for the disk.
    firstWriteStarted.get_future().wait();
    for (int i = 1; i <= 100; ++i) {
        ASSERT_TRUE(store->setInteger("count", i));
        ASSERT_TRUE(store->setString("label", QString::number(i)));
        EXPECT_EQ(store->integerValue("count"), i);
    }
    EXPECT_FALSE(QFileInfo::exists(domainFile()));
    releaseFirstWrite.set_value();
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(writes.load(), 2) << "two hundred changes behind one write should be written once";
    auto contents = fileContents();
    ASSERT_TRUE(contents);
    EXPECT_EQ(readIn(*contents, "count", &PropertyValue::asInteger), 100);
    EXPECT_EQ(readIn(*contents, "label", &PropertyValue::asString), "100");

    // Closing the store waits for what it holds.
    ASSERT_TRUE(store->setInteger("count", 101));
    ASSERT_TRUE(store->remove("label"));
    store.reset();
    contents = fileContents();
    ASSERT_TRUE(contents);
    EXPECT_EQ(readIn(*contents, "count", &PropertyValue::asInteger), 101);
    EXPECT_FALSE(contents->contains("label"));
    EXPECT_LE(writes.load(), 4);
}
