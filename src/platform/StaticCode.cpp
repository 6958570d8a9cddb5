#include "platform/StaticCode.h"

#include "platform/Ed25519KeyPair.h"
#include "platform/SealDigest.h"
#include "platform/SealStorage.h"

#include <QFileInfo>

namespace quillmoss {

namespace {

const QString resourcesFolder = QStringLiteral("Contents/Resources");

// The seal's own signature and the standing of its key; the files are not looked at.
CodeSignStatus verifySeal(const CodeSeal &seal, const TrustStore &trustStore)
{
    if (!Ed25519KeyPair::verify(seal.signature, seal.signedBytes(), seal.publicKey))
        return CodeSignStatus::signatureFailed;
    if (seal.anchor == SealAnchor::adHoc)
        return (seal.teamIdentifier || seal.signer) ? CodeSignStatus::signatureFailed : CodeSignStatus::valid;
    const auto entry = trustStore.entryForKey(seal.publicKey);
    if (!entry || entry->anchor != seal.anchor || !seal.signer)
        return CodeSignStatus::signatureUntrusted;
    return CodeSignStatus::valid;
}

SigningInformation informationOf(const CodeSeal &seal)
{
    SigningInformation information;
    information.identifier = seal.identifier;
    information.teamIdentifier = seal.teamIdentifier;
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
    if (const CodeSignStatus status = verifySeal(seal, m_trustStore); status != CodeSignStatus::valid)
        return status;

    const bool skipResources = stored.isBundle && (flags & CodeSignFlags::doNotValidateResources);
    const auto files = stored.isBundle ? SealDigest::bundleFiles(m_path, stored.sealPath, skipResources)
                                       : SealDigest::singleFile(m_path, stored.contentLength);
    if (!files)
        return CodeSignStatus::badResource;
    if (*files != (skipResources ? withoutResources(seal.files) : seal.files))
        return CodeSignStatus::badResource;

    if (requirement && !requirement->isSatisfiedBy(informationOf(seal)))
        return CodeSignStatus::requirementFailed;
    return CodeSignStatus::valid;
}

std::optional<SigningInformation> StaticCode::copySigningInformation() const
{
    const SealStorage::Stored stored = SealStorage::read(m_path);
    if (!stored.seal || verifySeal(*stored.seal, m_trustStore) != CodeSignStatus::valid)
        return std::nullopt;
    return informationOf(*stored.seal);
}

} // namespace quillmoss
