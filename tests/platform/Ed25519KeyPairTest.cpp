#include "platform/Ed25519KeyPair.h"

#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sodium.h>

using namespace quillmoss;

namespace {

bool verifies(const QByteArray &signature, const QByteArray &message, const QByteArray &publicKey)
{
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
           == 0;
}

} // namespace

TEST(Ed25519KeyPair, FreshPairsSignWhatTheirPublicKeyVerifies)
{
    const auto pair = Ed25519KeyPair::generate();
    const auto other = Ed25519KeyPair::generate();
    ASSERT_TRUE(pair && other);
    EXPECT_EQ(pair->publicKey().size(), 32);
    EXPECT_EQ(pair->secretKey().size(), 64);
    EXPECT_NE(pair->publicKey(), other->publicKey());

    const QByteArray message = "seal bytes";
    const QByteArray signature = pair->sign(message);
    EXPECT_TRUE(verifies(signature, message, pair->publicKey()));
    EXPECT_FALSE(verifies(signature, message, other->publicKey()));
    EXPECT_FALSE(verifies(signature, "seal byteS", pair->publicKey()));
}

TEST(Ed25519KeyPair, StoredSecretKeyGivesBackTheSamePair)
{
    const auto pair = Ed25519KeyPair::generate();
    ASSERT_TRUE(pair);
    const auto restored = Ed25519KeyPair::fromSecretKey(pair->secretKey());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->publicKey(), pair->publicKey());
    EXPECT_EQ(restored->sign("message"), pair->sign("message")); // Ed25519 signing is deterministic

    for (const qsizetype size : {0, 32, 63, 65}) {
        EXPECT_FALSE(Ed25519KeyPair::fromSecretKey(QByteArray(size, 'k'))) << size;
    }
}

TEST(Ed25519KeyPair, VerifyPassesOnlyTheExactSignatureOfTheExactBytes)
{
    const auto pair = Ed25519KeyPair::generate();
    const auto other = Ed25519KeyPair::generate();
    ASSERT_TRUE(pair && other);
    const QByteArray message = "sources list";
    const QByteArray signature = pair->sign(message);
    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 0x01);

    const struct Case {
        const char *name;
        QByteArray signature;
        QByteArray message;
        QByteArray key;
        bool passes;
    } cases[] = {
        {"the signer's", signature, message, pair->publicKey(), true},
        {"the empty message", pair->sign(""), "", pair->publicKey(), true},
        {"another key", signature, message, other->publicKey(), false},
        {"another message", signature, "sources lisT", pair->publicKey(), false},
        {"a changed bit", flipped, message, pair->publicKey(), false},
        {"a short signature", signature.left(63), message, pair->publicKey(), false},
        {"a long signature", signature + '\0', message, pair->publicKey(), false},
        {"a short key", signature, message, pair->publicKey().left(31), false},
        {"no key", signature, message, QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ed25519KeyPair::verify(c.signature, c.message, c.key), c.passes) << c.name;
}

TEST(Ed25519KeyPair, VerifyFileChecksTheWholeFileAndFailsWhatCannotBeRead)
{
    const auto pair = Ed25519KeyPair::generate();
    ASSERT_TRUE(pair);
    const QByteArray contents(200'000, 'x');
    const QString file = test::testRoot() + "/download.zip";
    const QString empty = test::testRoot() + "/empty.zip";
    ASSERT_TRUE(test::writeFile(file, contents));
    ASSERT_TRUE(test::writeFile(empty, ""));

    EXPECT_TRUE(Ed25519KeyPair::verifyFile(pair->sign(contents), file, pair->publicKey()));
    // Nothing to map: the empty file is read instead.
    EXPECT_TRUE(Ed25519KeyPair::verifyFile(pair->sign(""), empty, pair->publicKey()));
    EXPECT_FALSE(Ed25519KeyPair::verifyFile(pair->sign(contents.left(199'999)), file, pair->publicKey()));
    EXPECT_FALSE(Ed25519KeyPair::verifyFile(pair->sign(""), test::testRoot() + "/missing.zip", pair->publicKey()));
    EXPECT_FALSE(Ed25519KeyPair::verifyFile(pair->sign(""), test::testRoot(), pair->publicKey()));
}
