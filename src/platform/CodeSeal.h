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

// One entry the seal covers: a file, a symbolic link or a folder. `path` is relative to the
// bundle, '/'-separated; empty for a single sealed file (the file itself). A link is recorded
// by its target text and never followed.
struct SealedFile {
    enum class Kind { file, link, folder };

    QString path;
    Kind kind = Kind::file;
    // A file's lower-case hex SHA-256; a link's target; empty for a folder.
    QString value;
    // The permission bits (set-user-id, set-group-id, sticky, read, write, execute) of a file
    // or folder in a bundle. Links have none, nor has a single sealed file: its mode is not
    // part of its bytes and does not survive a download.
    std::optional<quint16> mode;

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
    // Sorted by the UTF-8 bytes of their paths; a bundle's folders are listed too.
    QList<SealedFile> files;
    QByteArray signature; // 64 bytes, detached

    // The bytes the signature is made over: the compact JSON form without "signature".
    QByteArray signedBytes() const;
    QByteArray toJson() const;
    // Absent for anything that is not a well-formed seal, one with a member too many or too
    // few included: nothing outside what the signature covers is taken along.
    static std::optional<CodeSeal> fromJson(const QByteArray &json);
};

} // namespace quillmoss
