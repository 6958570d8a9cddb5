#include "support/CodeSigner.h"

#include "platform/CodeSeal.h"
#include "platform/SealDigest.h"
#include "platform/SealStorage.h"

#include <QFileInfo>

#include <sodium.h>

namespace quillmoss {

namespace {

Result<void, QString> seal(const QString &target, CodeSeal seal, const QByteArray &secretKey)
{
    const QFileInfo info(target);
    if (!info.exists() || !(info.isDir() || info.isFile()))
        return fail(QStringLiteral("%1 is neither a bundle nor a file").arg(target));
    const QString path = info.canonicalFilePath();
    if (seal.identifier.isEmpty())
        return fail(QStringLiteral("a seal needs an identifier"));
    const SealStorage::Stored where = SealStorage::read(path);
    const auto files = where.isBundle ? SealDigest::bundleFiles(path, where.sealPath, false)
                                      : SealDigest::singleFile(path, where.contentLength);
    if (!files)
        return fail(
            QStringLiteral("cannot read every file of %1 (unreadable, not UTF-8, or not a file, link or folder)")
                .arg(path));
    seal.files = *files;
    seal.publicKey = secretKey.mid(crypto_sign_SECRETKEYBYTES - crypto_sign_PUBLICKEYBYTES);
    const QByteArray message = seal.signedBytes();
    seal.signature.resize(crypto_sign_BYTES);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(seal.signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return SealStorage::write(path, where, seal);
}

} // namespace

Result<void, QString> CodeSigner::sign(const QString &path, const Identity &identity, const TrustStore &trustStore,
                                       const QString &keyName)
{
    if (sodium_init() < 0)
        return fail(QStringLiteral("the signature library could not start"));
    const auto entry = trustStore.entry(keyName);
    auto secretKey = trustStore.secretKey(keyName);
    if (!entry || !secretKey)
        return fail(QStringLiteral("the trust store %1 has no key named %2 with its private key")
                        .arg(trustStore.folder(), keyName));
    if (secretKey->mid(crypto_sign_SECRETKEYBYTES - crypto_sign_PUBLICKEYBYTES) != entry->publicKey)
        return fail(QStringLiteral("the private key of %1 does not match its trust-store entry").arg(keyName));
    if (identity.signer.trimmed().isEmpty())
        return fail(QStringLiteral("a seal by %1 needs a signer certificate summary").arg(keyName));
    if (identity.teamIdentifier && identity.teamIdentifier->isEmpty())
        return fail(QStringLiteral("the team identifier is empty"));
    if (entry->anchor == SealAnchor::developer && !identity.teamIdentifier)
        return fail(QStringLiteral("a developer seal needs a team identifier"));

    CodeSeal record;
    record.identifier = identity.identifier;
    record.teamIdentifier = identity.teamIdentifier;
    record.signer = identity.signer;
    record.anchor = entry->anchor;
    record.notarized = identity.notarized;
    auto result = seal(path, record, *secretKey);
    sodium_memzero(secretKey->data(), size_t(secretKey->size()));
    return result;
}

Result<void, QString> CodeSigner::signAdHoc(const QString &path, const QString &identifier)
{
    if (sodium_init() < 0)
        return fail(QStringLiteral("the signature library could not start"));
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    CodeSeal record;
    record.identifier = identifier;
    record.anchor = SealAnchor::adHoc;
    auto result = seal(path, record, secretKey);
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    return result;
}

} // namespace quillmoss
