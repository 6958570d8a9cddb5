#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace quillmoss {

// Minisign public keys and signatures as update feeds carry them: each one base64 text that
// wraps the whole key or signature file, lines included. Nothing here fails its caller: a
// malformed text answers nothing and a failed check answers false.
class MinisignVerifier
{
public:
    struct Signature {
        QByteArray packet; // 74 bytes: algorithm "Ed" or "ED", 8-byte key id, 64-byte signature
        QString comment;   // the trusted comment
        QByteArray global; // 64 bytes: the signature over the packet's signature and the comment
        bool operator==(const Signature &) const = default;
    };

    // The carried file's lines (line feeds split, carriage returns removed, empty lines kept);
    // nothing when the text is not strict base64, decodes to more than 16,383 bytes or is not UTF-8.
    static std::optional<QStringList> decodedLines(QStringView text);
    // The 42-byte key packet: "Ed", 8-byte key id, 32-byte Ed25519 public key.
    static std::optional<QByteArray> parsePublicKey(QStringView text);
    static bool isValidPublicKey(QStringView text);
    static std::optional<Signature> parseSignature(QStringView text);
    // The signature is over the file's BLAKE2b-512 digest rather than the file itself.
    static bool isPrehashed(const Signature &signature);

    // Whether the local file at `file` carries a valid signature by the key. A trusted comment
    // may name the release ("version:" field); when it does, it must name `expectedVersion`
    // (one leading "v" ignored on both sides), and with `versionRequired` it must name one.
    static bool verify(const QUrl &file, QStringView signatureText, QStringView publicKeyText,
                       QStringView expectedVersion, bool versionRequired);
};

} // namespace quillmoss
