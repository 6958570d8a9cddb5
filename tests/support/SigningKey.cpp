#include "support/SigningKey.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace quillmoss::test {

namespace {

Ed25519KeyPair freshPair()
{
    auto pair = Ed25519KeyPair::generate();
    if (!pair)
        throw std::runtime_error("libsodium did not start");
    return std::move(*pair);
}

} // namespace

SigningKey::SigningKey()
    : id(8, Qt::Uninitialized)
    , m_pair(freshPair())
{
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(id.data()), 2);
}

QByteArray SigningKey::minisignKeyFile(const QByteArray &algorithm) const
{
    return "untrusted comment: minisign public key " + id.toHex().toUpper() + '\n'
           + (algorithm + id + publicKey()).toBase64() + '\n';
}

QString SigningKey::minisignPublicKey() const
{
    return QString::fromLatin1(minisignKeyFile().toBase64());
}

QString SigningKey::minisignSignature(QByteArrayView contents, const QByteArray &comment) const
{
    const QByteArray signature = sign(contents);
    const QByteArray file = "untrusted comment: signature from minisign secret key\n"
                            + ("Ed" + id + signature).toBase64() + "\ntrusted comment: " + comment + '\n'
                            + sign(signature + comment).toBase64() + '\n';
    return QString::fromLatin1(file.toBase64());
}

} // namespace quillmoss::test
