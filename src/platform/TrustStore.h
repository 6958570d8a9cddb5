#pragma once

#include "core/Result.h"
#include "platform/CodeSeal.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmoss {

// The keys a seal may be signed with, standing in for the platform's certificate anchors.
// The store is a folder with one entry per key, "<name>.json":
//     {"name": "...", "anchor": "apple" | "developer", "publicKey": "<base64 of 32 bytes>",
//      "team": "<team identifier>"}
// A seal counts as signed by Apple or by a developer only when its key is listed here under
// that anchor, and it belongs to the team its key is listed for: a key vouches for one team
// only, so another trusted developer cannot pass its code off as someone else's. "team" is
// optional; a key listed without it signs for no team. Keys made by createKey() also leave
// their private half in "<name>.secret" (mode 0600) so the test and sample-Mac tools can sign
// with them; the program itself only reads the public entries.
class TrustStore
{
public:
    struct Entry {
        QString name;
        SealAnchor anchor = SealAnchor::developer;
        QByteArray publicKey;
        std::optional<QString> teamIdentifier;
    };

    explicit TrustStore(QString folder);

    // QUILLMOSS_TRUST_STORE when it is set to an absolute path, otherwise
    // "/Library/Security/Quillmoss Trust Store" under the system root.
    static QString defaultFolder();
    static TrustStore system();

    QString folder() const { return m_folder; }

    // The entry listing `publicKey`; absent when none does (unreadable entries are skipped).
    std::optional<Entry> entryForKey(const QByteArray &publicKey) const;
    std::optional<Entry> entry(const QString &name) const;

    // Makes a new Ed25519 key pair under `name` (letters, digits, ".", "_", "-"; not starting
    // with "."), for an apple or developer anchor, signing for `teamIdentifier` (none when
    // absent). Refuses a name already taken and an empty team.
    Result<Entry, QString> createKey(const QString &name, SealAnchor anchor,
                                     const std::optional<QString> &teamIdentifier = std::nullopt) const;
    // The private key (libsodium's 64-byte form) kept for `name`; absent when there is none.
    std::optional<QByteArray> secretKey(const QString &name) const;

    static bool isValidName(const QString &name);

private:
    QString m_folder;
};

} // namespace quillmoss
