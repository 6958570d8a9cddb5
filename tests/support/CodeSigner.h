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
    // Replaces any seal already there. The seal claims the identity's team whatever team the
    // key signs for, so a test can make the forgery the check has to refuse.
    static Result<void, QString> sign(const QString &path, const Identity &identity, const TrustStore &trustStore,
                                      const QString &keyName);

    // The key of `trustStore` that signs for `team` (for no team when absent) under `anchor`,
    // made on first use: a fixture sealing for several teams needs a key for each, as a key
    // signs for one team only. Its name is "<anchor>-<team>" ("<anchor>-no-team").
    static Result<QString, QString> keyFor(const TrustStore &trustStore, SealAnchor anchor,
                                           const std::optional<QString> &team);

    // An ad-hoc seal: a fresh key of its own, no team, no signer.
    static Result<void, QString> signAdHoc(const QString &path, const QString &identifier);
};

} // namespace quillmoss
