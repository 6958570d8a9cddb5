#include "platform/SealTrust.h"

#include "platform/Ed25519KeyPair.h"

namespace quillmoss {

SealTrust::Vouched SealTrust::verify(const CodeSeal &seal, const TrustStore &trustStore)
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

SigningInformation SealTrust::information(const CodeSeal &seal, const Vouched &vouched)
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

} // namespace quillmoss
