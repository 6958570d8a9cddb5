#include "platform/Ed25519KeyPair.h"

#include "platform/PlatformLog.h"
#include "platform/Sodium.h"

#include <QFile>

#include <sodium.h>

#include <utility>

namespace quillmoss {

static_assert(Ed25519KeyPair::publicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(Ed25519KeyPair::secretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(Ed25519KeyPair::signatureBytes == crypto_sign_BYTES);

namespace {

bool unreadable(const QFile &file)
{
    qCWarning(lcPlatform).noquote() << "could not read" << file.fileName()
                                    << "to check its signature:" << file.errorString();
    return false;
}

} // namespace

Ed25519KeyPair::Ed25519KeyPair(QByteArray publicKey, QByteArray secretKey)
    : m_publicKey(std::move(publicKey))
    , m_secretKey(std::move(secretKey))
{}

Ed25519KeyPair::~Ed25519KeyPair()
{
    // A copy still sharing the bytes wipes them when it goes.
    if (!m_secretKey.isEmpty() && m_secretKey.isDetached())
        sodium_memzero(m_secretKey.data(), size_t(m_secretKey.size()));
}

Ed25519KeyPair &Ed25519KeyPair::operator=(Ed25519KeyPair other) noexcept
{
    m_publicKey.swap(other.m_publicKey);
    m_secretKey.swap(other.m_secretKey);
    return *this;
}

std::optional<Ed25519KeyPair> Ed25519KeyPair::generate()
{
    if (!Sodium::start())
        return std::nullopt;
    QByteArray publicKey(publicKeyBytes, Qt::Uninitialized);
    QByteArray secretKey(secretKeyBytes, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    return Ed25519KeyPair(std::move(publicKey), std::move(secretKey));
}

std::optional<Ed25519KeyPair> Ed25519KeyPair::fromSecretKey(QByteArray secretKey)
{
    if (secretKey.size() != secretKeyBytes || !Sodium::start())
        return std::nullopt;
    QByteArray publicKey(secretKey.constData() + (secretKeyBytes - publicKeyBytes), publicKeyBytes);
    return Ed25519KeyPair(std::move(publicKey), std::move(secretKey));
}

QByteArray Ed25519KeyPair::sign(QByteArrayView message) const
{
    QByteArray signature(signatureBytes, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.data()), quint64(message.size()),
                         reinterpret_cast<const unsigned char *>(m_secretKey.constData()));
    return signature;
}

bool Ed25519KeyPair::verify(QByteArrayView signature, QByteArrayView message, QByteArrayView publicKey)
{
    if (signature.size() != signatureBytes || publicKey.size() != publicKeyBytes || !Sodium::start())
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.data()),
                                       reinterpret_cast<const unsigned char *>(message.data()), quint64(message.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.data()))
           == 0;
}

bool Ed25519KeyPair::verifyFile(QByteArrayView signature, const QString &path, QByteArrayView publicKey)
{
    // Nothing can pass, so the file is not read.
    if (signature.size() != signatureBytes || publicKey.size() != publicKeyBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return unreadable(file);
    const qint64 size = file.size();
    if (size > 0) {
        if (const uchar *mapped = file.map(0, size))
            return verify(signature, QByteArrayView(mapped, size), publicKey);
    }
    // Files that cannot be mapped (empty ones among them) are read whole.
    const QByteArray whole = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file);
    return verify(signature, whole, publicKey);
}

} // namespace quillmoss
