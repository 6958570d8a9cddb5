#include "platform/PrivateSize.h"

#include "platform/FileCloner.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::writeFile;

namespace {

bool makeSparse(const QString &path, qint64 size, qint64 dataAt, qint64 dataBytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.seek(dataAt) && file.write(QByteArray(dataBytes, 'd')) == dataBytes
           && file.resize(size);
}

} // namespace

TEST(PrivateSize, CountsTheBlocksOfAFileAndNotItsHoles)
{
    const auto sizes = PrivateSize::system();
    const QString whole = test::testRoot() + "/whole.bin";
    ASSERT_TRUE(writeFile(whole, QByteArray(1 << 20, 'w')));
    const std::optional<qint64> wholeBytes = sizes->privateBytes(whole);
    if (!wholeBytes)
        GTEST_SKIP() << "the temporary folder's file system keeps no extent map";
    EXPECT_EQ(*wholeBytes, 1 << 20);

    const QString sparse = test::testRoot() + "/sparse.bin";
    // The data fills two whole blocks of 4 KiB.
    ASSERT_TRUE(makeSparse(sparse, 1'000'000'000, 4096 * 70'000, 8192));
    EXPECT_EQ(sizes->privateBytes(sparse), 8192);
    const QString empty = test::testRoot() + "/empty.bin";
    ASSERT_TRUE(writeFile(empty, {}));
    EXPECT_EQ(sizes->privateBytes(empty), 0);
}

TEST(PrivateSize, AnswersNothingForWhatIsNoFile)
{
    const auto sizes = PrivateSize::system();
    ASSERT_TRUE(writeFile(test::testRoot() + "/file", "f"));
    ASSERT_TRUE(QFile::link(test::testRoot() + "/file", test::testRoot() + "/link"));
    ASSERT_TRUE(QDir().mkpath(test::testRoot() + "/folder"));
    EXPECT_EQ(sizes->privateBytes(test::testRoot() + "/link"), std::nullopt);
    EXPECT_EQ(sizes->privateBytes(test::testRoot() + "/folder"), std::nullopt);
    EXPECT_EQ(sizes->privateBytes(test::testRoot() + "/missing"), std::nullopt);
    EXPECT_FALSE(sizes->clonesFiles(test::testRoot() + "/missing"));
    EXPECT_FALSE(sizes->clonesFiles(test::testRoot() + "/file"));
}

TEST(PrivateSize, CloneSupportIsOneAnswerPerVolumeAndLeavesNothing)
{
    const auto sizes = PrivateSize::system();
    ASSERT_TRUE(QDir().mkpath(test::testRoot() + "/a"));
    ASSERT_TRUE(QDir().mkpath(test::testRoot() + "/b"));
    const bool clones = sizes->clonesFiles(test::testRoot() + "/a");
    EXPECT_EQ(sizes->clonesFiles(test::testRoot() + "/b"), clones);
    EXPECT_EQ(QDir(test::testRoot() + "/a").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST(PrivateSize, AClonedGigabyteTakesAlmostNoRealSpace)
{
    const auto sizes = PrivateSize::system();
    if (!sizes->clonesFiles(test::testRoot()))
        GTEST_SKIP() << "the temporary folder's file system cannot clone files";
    const QString original = test::testRoot() + "/original.bin";
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, 'g');
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(file.write(block), block.size());
    file.close();
    const QString clone = test::testRoot() + "/clone.bin";
    ASSERT_TRUE(FileCloner::system()->clone(original, clone));
    EXPECT_EQ(QFile(clone).size(), 1000LL << 20);
    EXPECT_LT(sizes->privateBytes(clone).value_or(-1), 64 * 1024);
    EXPECT_GE(sizes->privateBytes(clone).value_or(-1), 0);
}
