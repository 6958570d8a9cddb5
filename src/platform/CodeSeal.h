#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

// Who vouches for a seal's key: Apple itself, a developer certified by Apple, or nobody
// (ad-hoc: the seal proves only that the files are unchanged since it was made).
enum class SealAnchor { apple, developer, adHoc };

// "apple", "developer", "ad-hoc".
QString rawValue(SealAnchor anchor);
std::optional<SealAnchor> sealAnchorFromRawValue(const QString &text);

// One file the seal covers. `path` is relative to the bundle, '/'-separated; empty for a
// single sealed file (the file itself). A symbolic link is recorded by its target text and
// never followed.
struct SealedFile {
    QString path;
    bool isLink = false;
    // Lower-case hex SHA-256 of a file's bytes, or a link's target.
    QString value;

    friend bool operator==(const SealedFile &, const SealedFile &) = default;
};

// The code-signing seal: what a signature on macOS records about a bundle, signed with
// Ed25519. The signature covers signedBytes(), which holds every other field.
struct CodeSeal {
    QString identifier;
    std::optional<QString> teamIdentifier;
    // Subject summary of the signer's certificate, e.g. "Developer ID Application: Name (TEAM)";
    // absent for ad-hoc seals.
    std::optional<QString> signer;
    SealAnchor anchor = SealAnchor::adHoc;
    bool notarized = false;
    QByteArray publicKey; // 32 bytes
    // Sorted by the UTF-8 bytes of their paths.
    QList<SealedFile> files;
    QByteArray signature; // 64 bytes, detached

    // The bytes the signature is made over: the compact JSON form without "signature".
    QByteArray signedBytes() const;
    QByteArray toJson() const;
    // Absent for anything that is not a well-formed seal.
    static std::optional<CodeSeal> fromJson(const QByteArray &json);
};

} // namespace quillmoss
