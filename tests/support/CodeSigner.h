#pragma once

#include "core/Result.h"
#include "platform/TrustStore.h"

#include <QString>

#include <optional>

namespace quillmoss {

// Seals bundles and single files, for tests, fixtures and the sample Mac; the program itself
// only checks seals (StaticCode).
class CodeSigner
{
public:
    struct Identity {
        QString identifier;
        // Required with a developer key, optional with an Apple key.
        std::optional<QString> teamIdentifier;
        // The leaf certificate's subject summary, e.g. "Developer ID Application: Name (TEAM)".
        QString signer;
        bool notarized = false;
    };

    // Seals `path` with the key `keyName` of `trustStore`; the seal's anchor is the key's.
    // Replaces any seal already there.
    static Result<void, QString> sign(const QString &path, const Identity &identity, const TrustStore &trustStore,
                                      const QString &keyName);

    // An ad-hoc seal: a fresh key of its own, no team, no signer.
    static Result<void, QString> signAdHoc(const QString &path, const QString &identifier);
};

} // namespace quillmoss
