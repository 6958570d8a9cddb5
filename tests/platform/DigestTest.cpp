#include "platform/Digest.h"

#include "core/FileDescriptor.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace quillmoss;
using Algorithm = Digest::Algorithm;

namespace {

constexpr Algorithm algorithms[] = {Algorithm::sha256, Algorithm::sha512, Algorithm::blake2b512};

QByteArray randomBytes(qsizetype size, QRandomGenerator &random)
{
    QByteArray bytes((size + 3) / 4 * 4, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(size);
    return bytes;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = test::testRoot() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray hex(const std::optional<QByteArray> &digest)
{
    return digest ? digest->toHex() : QByteArray("<none>");
}

} // namespace

TEST(Digest, MatchesPublishedDigests)
{
    const struct Case {
        Algorithm algorithm;
        QByteArray input;
        QByteArray expected;
    } cases[] = {
        {Algorithm::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Algorithm::sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Algorithm::sha512, "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
         "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {Algorithm::sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {Algorithm::blake2b512, "",
         "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
         "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce"},
        {Algorithm::blake2b512, "abc",
         "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
         "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(hex(Digest::ofBytes(c.algorithm, c.input)), c.expected);
        EXPECT_EQ(hex(Digest::ofFile(c.algorithm, writeFile(QStringLiteral("vector"), c.input))), c.expected);
    }
}

TEST(Digest, FilesReadInBlocksGiveTheDigestOfTheirWholeBytes)
{
    QRandomGenerator random(7693);
    const qsizetype block = 1024 * 1024;
    for (const qsizetype size : {qsizetype(1), block - 1, block, block + 1, 3 * block + 17}) {
        const QByteArray bytes = randomBytes(size, random);
        const QString path = writeFile(QStringLiteral("data"), bytes);
        for (const Algorithm algorithm : algorithms) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", algorithm " << int(algorithm));
            const QByteArray whole = hex(Digest::ofBytes(algorithm, bytes));
            EXPECT_EQ(hex(Digest::ofFile(algorithm, path)), whole);
        }
    }
}

TEST(Digest, DescriptorIsReadFromItsOffsetUpToTheLimit)
{
    QRandomGenerator random(128);
    const QByteArray bytes = randomBytes(2 * 1024 * 1024 + 300, random);
    const QString path = writeFile(QStringLiteral("data"), bytes);
    const struct Case {
        qint64 offset;
        qint64 limit;
        std::optional<QByteArray> expected; // the bytes whose digest it is; none for no digest
    } cases[] = {
        {0, -1, bytes},
        {0, 0, QByteArray()},
        {0, 1024 * 1024 + 1, bytes.first(1024 * 1024 + 1)},
        {10, 500, bytes.sliced(10, 500)},
        {100, -1, bytes.sliced(100)},
        {100, bytes.size() - 100, bytes.sliced(100)},
        {100, bytes.size() - 99, std::nullopt}, // the file ends before the limit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", limit " << c.limit);
        const FileDescriptor fd = FileDescriptor::open(path, O_RDONLY);
        ASSERT_TRUE(fd.isOpen());
        ASSERT_EQ(::lseek(fd.get(), c.offset, SEEK_SET), c.offset);
        const auto digest = Digest::ofDescriptor(Algorithm::sha256, fd.get(), c.limit);
        EXPECT_EQ(hex(digest), c.expected ? hex(Digest::ofBytes(Algorithm::sha256, *c.expected)) : "<none>");
    }
}

TEST(Digest, WhatCannotBeReadHasNoDigest)
{
    EXPECT_FALSE(Digest::ofFile(Algorithm::sha256, test::testRoot() + QStringLiteral("/missing")));
    // A folder opens but cannot be read.
    EXPECT_FALSE(Digest::ofFile(Algorithm::sha512, test::testRoot()));
    const FileDescriptor folder = FileDescriptor::open(test::testRoot(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(folder.isOpen());
    EXPECT_FALSE(Digest::ofDescriptor(Algorithm::blake2b512, folder.get()));
}
