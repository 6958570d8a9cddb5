#include "platform/StaticCode.h"

#include "platform/Ed25519KeyPair.h"
#include "platform/SealDigest.h"
#include "platform/SealStorage.h"

#include <QFileInfo>
#include <QString>

#include <optional>

namespace quillmoss {

namespace {

const QString resourcesFolder = QStringLiteral("Contents/Resources");

// What the seal's signature and key vouch for; the files are not looked at.
struct Vouched {
    CodeSignStatus status = CodeSignStatus::signatureFailed;
    // The team of the key's trust-store entry, never the seal's own claim.
    std::optional<QString> teamIdentifier;
};

Vouched verifySeal(const CodeSeal &seal, const TrustStore &trustStore)
{
    if (!Ed25519KeyPair::verify(seal.signature, seal.signedBytes(), seal.publicKey))
        return {};
    if (seal.anchor == SealAnchor::adHoc)
        return {(seal.teamIdentifier || seal.signer) ? CodeSignStatus::signatureFailed : CodeSignStatus::valid, {}};
    const auto entry = trustStore.entryForKey(seal.publicKey);
    if (!entry || entry->anchor != seal.anchor || !seal.signer)
        return {CodeSignStatus::signatureUntrusted, {}};
    // A claim its key does not sign for is a forged claim, whoever made the seal.
    if (seal.teamIdentifier != entry->teamIdentifier)
        return {};
    return {CodeSignStatus::valid, entry->teamIdentifier};
}

SigningInformation informationOf(const CodeSeal &seal, const Vouched &vouched)
{
    SigningInformation information;
    information.identifier = seal.identifier;
    information.teamIdentifier = vouched.teamIdentifier;
    if (seal.signer)
        information.certificates.append(*seal.signer);
    information.anchor = seal.anchor;
    information.notarized = seal.notarized;
    return information;
}

QList<SealedFile> withoutResources(QList<SealedFile> files)
{
    files.removeIf([](const SealedFile &file) {
        return file.path == resourcesFolder
               || (file.path.startsWith(resourcesFolder) && file.path.at(resourcesFolder.size()) == u'/');
    });
    return files;
}

} // namespace

StaticCode::StaticCode(QString path, TrustStore trustStore)
    : m_path(std::move(path))
    , m_trustStore(std::move(trustStore))
{}

std::optional<StaticCode> StaticCode::create(const QString &path, TrustStore trustStore)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !(info.isDir() || info.isFile()))
        return std::nullopt;
    return StaticCode(info.canonicalFilePath(), std::move(trustStore));
}

CodeSignStatus StaticCode::checkValidity(quint32 flags, const CodeRequirement *requirement) const
{
    const SealStorage::Stored stored = SealStorage::read(m_path);
    if (stored.state == SealStorage::Stored::State::absent)
        return CodeSignStatus::notSigned;
    if (!stored.seal)
        return CodeSignStatus::signatureFailed;
    const CodeSeal &seal = *stored.seal;
    const Vouched vouched = verifySeal(seal, m_trustStore);
    if (vouched.status != CodeSignStatus::valid)
        return vouched.status;

    const bool skipResources = stored.isBundle && (flags & CodeSignFlags::doNotValidateResources);
    const auto files = stored.isBundle ? SealDigest::bundleFiles(m_path, stored.sealPath, skipResources)
                                       : SealDigest::singleFile(m_path, stored.contentLength);
    if (!files)
        return CodeSignStatus::badResource;
    if (*files != (skipResources ? withoutResources(seal.files) : seal.files))
        return CodeSignStatus::badResource;

    if (requirement && !requirement->isSatisfiedBy(informationOf(seal, vouched)))
        return CodeSignStatus::requirementFailed;
    return CodeSignStatus::valid;
}

std::optional<SigningInformation> StaticCode::copySigningInformation() const
{
    const SealStorage::Stored stored = SealStorage::read(m_path);
    if (!stored.seal)
        return std::nullopt;
    const Vouched vouched = verifySeal(*stored.seal, m_trustStore);
    if (vouched.status != CodeSignStatus::valid)
        return std::nullopt;
    return informationOf(*stored.seal, vouched);
}

} // namespace quillmoss
