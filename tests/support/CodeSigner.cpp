#include "support/CodeSigner.h"

#include "platform/CodeSeal.h"
#include "platform/Ed25519KeyPair.h"
#include "platform/SealDigest.h"
#include "platform/SealStorage.h"

#include <QFileInfo>

#include <utility>

namespace quillmoss {

namespace {

Result<void, QString> seal(const QString &target, CodeSeal seal, const Ed25519KeyPair &key)
{
    const QFileInfo info(target);
    if (!info.exists() || !(info.isDir() || info.isFile()))
        return fail(QStringLiteral("%1 is neither a bundle nor a file").arg(target));
    const QString path = info.canonicalFilePath();
    if (seal.identifier.isEmpty())
        return fail(QStringLiteral("a seal needs an identifier"));
    const SealStorage::Stored where = SealStorage::read(path);
    if (auto made = SealStorage::makeFolder(path, where); !made)
        return made;
    const auto files = where.isBundle ? SealDigest::bundleFiles(path, where.sealPath, false)
                                      : SealDigest::singleFile(path, where.contentLength);
    if (!files)
        return fail(
            QStringLiteral("cannot read every file of %1 (unreadable, not UTF-8, or not a file, link or folder)")
                .arg(path));
    seal.files = *files;
    seal.publicKey = key.publicKey();
    seal.signature = key.sign(seal.signedBytes());
    return SealStorage::write(path, where, seal);
}

} // namespace

Result<void, QString> CodeSigner::sign(const QString &path, const Identity &identity, const TrustStore &trustStore,
                                       const QString &keyName)
{
    const auto entry = trustStore.entry(keyName);
    auto secretKey = trustStore.secretKey(keyName);
    const auto key = secretKey ? Ed25519KeyPair::fromSecretKey(std::move(*secretKey)) : std::nullopt;
    if (!entry || !key)
        return fail(QStringLiteral("the trust store %1 has no key named %2 with its private key")
                        .arg(trustStore.folder(), keyName));
    if (key->publicKey() != entry->publicKey)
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
    return seal(path, record, *key);
}

Result<QString, QString> CodeSigner::keyFor(const TrustStore &trustStore, SealAnchor anchor,
                                            const std::optional<QString> &team)
{
    const QString name = rawValue(anchor) + u'-' + team.value_or(QStringLiteral("no-team"));
    if (const auto entry = trustStore.entry(name)) {
        if (entry->anchor != anchor || entry->teamIdentifier != team)
            return fail(QStringLiteral("the key %1 of %2 signs for another team").arg(name, trustStore.folder()));
        return name;
    }
    if (auto made = trustStore.createKey(name, anchor, team); !made)
        return fail(made.error());
    return name;
}

Result<void, QString> CodeSigner::signAdHoc(const QString &path, const QString &identifier)
{
    const auto key = Ed25519KeyPair::generate();
    if (!key)
        return fail(QStringLiteral("the signature library could not start"));
    CodeSeal record;
    record.identifier = identifier;
    record.anchor = SealAnchor::adHoc;
    return seal(path, record, *key);
}

} // namespace quillmoss
