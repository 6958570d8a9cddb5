#include "download/Blake2b.h"
#include "download/MinisignVerifier.h"
#include "platform/Digest.h"
#include "support/Printers.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <sodium.h>

using namespace quillmoss;

namespace {

QByteArray randomBytes(qsizetype size, QRandomGenerator &random)
{
    QByteArray bytes((size + 3) / 4 * 4, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(size);
    return bytes;
}

QByteArray sodiumBlake2b512(const QByteArray &input)
{
    return Digest::ofBytes(Digest::Algorithm::blake2b512, input).value_or(QByteArray());
}

} // namespace

TEST(Blake2b, MatchesPublishedDigests)
{
    EXPECT_EQ(MinisignVerifier::blake2b512(QByteArray()).toHex(),
              "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
              "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce");
    EXPECT_EQ(MinisignVerifier::blake2b512("abc").toHex(),
              "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
              "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
}

TEST(Blake2b, MatchesLibsodiumAtBlockEdgesAndLargeInputs)
{
    ASSERT_GE(sodium_init(), 0);
    QRandomGenerator random(7693);
    QList<qsizetype> lengths = {0, 1, 63, 64, 127, 128, 129, 255, 256, 257, 1000, 4096, 65537, 3 * 1024 * 1024 + 17};
    for (int i = 0; i < 40; ++i)
        lengths.append(random.bounded(20000));
    for (qsizetype length : lengths) {
        const QByteArray input = randomBytes(length, random);
        EXPECT_EQ(Blake2b::hash(input).toHex(), sodiumBlake2b512(input).toHex()) << "length " << length;
    }
}

TEST(Blake2b, PiecewiseFeedingGivesTheSameDigest)
{
    QRandomGenerator random(128);
    const QByteArray input = randomBytes(300 * 1024 + 129, random);
    const QByteArray whole = Blake2b::hash(input);
    // Pieces that end inside, exactly on and just past block edges.
    for (qsizetype piece : {qsizetype(1), qsizetype(127), qsizetype(128), qsizetype(129), qsizetype(65536)}) {
        Blake2b hasher;
        for (qsizetype at = 0; at < input.size(); at += piece)
            hasher.update(QByteArrayView(input).sliced(at, std::min(piece, input.size() - at)));
        EXPECT_EQ(hasher.finish().toHex(), whole.toHex()) << "pieces of " << piece;
    }
}
