#pragma once

#include "platform/CodeSeal.h"
#include "platform/CodeSignStatus.h"
#include "platform/SigningInformation.h"
#include "platform/TrustStore.h"

#include <QString>

#include <optional>

namespace quillmoss {

// What a seal's signature and key vouch for, with no file of its code looked at: the one
// place that decides whether a seal is trusted and what it may claim about its code.
class SealTrust
{
public:
    struct Vouched {
        // valid, signatureFailed or signatureUntrusted.
        CodeSignStatus status = CodeSignStatus::signatureFailed;
        // The team of the key's trust-store entry, never the seal's own claim.
        std::optional<QString> teamIdentifier;
    };

    // Valid when the signature verifies and its key is listed under the seal's anchor for the
    // team the seal claims (an ad-hoc seal carries its own key and may claim no team nor
    // signer); a claim its key does not sign for is signatureFailed.
    static Vouched verify(const CodeSeal &seal, const TrustStore &trustStore);

    // The facts a requirement is checked against, for a seal `vouched` as valid.
    static SigningInformation information(const CodeSeal &seal, const Vouched &vouched);
};

} // namespace quillmoss
