#include "platform/Ed25519KeyPair.h"

#include "support/Printers.h"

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
