#include "MinisignKey.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace quillmoss::test {

namespace {

const unsigned char *bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

} // namespace

MinisignKey::MinisignKey()
    : m_id(8, Qt::Uninitialized)
    , m_publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized)
    , m_secretKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized)
{
    if (sodium_init() < 0)
        ADD_FAILURE() << "libsodium did not start";
    randombytes_buf(m_id.data(), size_t(m_id.size()));
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_publicKey.data()),
                        reinterpret_cast<unsigned char *>(m_secretKey.data()));
}

QByteArray MinisignKey::publicKeyFile() const
{
    return "untrusted comment: minisign public key " + m_id.toHex().toUpper() + '\n'
           + ("Ed" + m_id + m_publicKey).toBase64() + '\n';
}

QByteArray MinisignKey::signatureFile(QByteArrayView message, const QString &trustedComment) const
{
    QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()), bytes(message),
                       size_t(message.size()), nullptr, 0);
    const QByteArray signature = sign(digest);
    const QByteArray comment = trustedComment.toUtf8();
    return "untrusted comment: signature from minisign secret key\n" + ("ED" + m_id + signature).toBase64()
           + "\ntrusted comment: " + comment + '\n' + sign(signature + comment).toBase64() + '\n';
}

QByteArray MinisignKey::sign(QByteArrayView message) const
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(message),
                         static_cast<unsigned long long>(message.size()), bytes(m_secretKey));
    return signature;
}

} // namespace quillmoss::test
