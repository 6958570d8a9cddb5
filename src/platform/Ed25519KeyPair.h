#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillmoss {

// An Ed25519 key pair in libsodium's form: the 32-byte public key and the 64-byte secret key
// (seed, then public key). The one place key pairs are made and signatures checked; the
// secret half is wiped when the last copy of it goes.
class Ed25519KeyPair
{
public:
    static constexpr qsizetype publicKeyBytes = 32;
    static constexpr qsizetype secretKeyBytes = 64;
    static constexpr qsizetype signatureBytes = 64;

    // A fresh pair from the system's random source; absent when libsodium cannot start.
    static std::optional<Ed25519KeyPair> generate();
    // The pair a stored secret key holds, taking its bytes over (move them in, so no copy is
    // left unwiped); absent unless it is 64 bytes.
    static std::optional<Ed25519KeyPair> fromSecretKey(QByteArray secretKey);

    ~Ed25519KeyPair();
    Ed25519KeyPair(const Ed25519KeyPair &) = default;
    Ed25519KeyPair(Ed25519KeyPair &&) noexcept = default;
    // The replaced secret goes with `other`, which wipes it.
    Ed25519KeyPair &operator=(Ed25519KeyPair other) noexcept;

    const QByteArray &publicKey() const { return m_publicKey; }
    const QByteArray &secretKey() const { return m_secretKey; }

    // The detached 64-byte signature of `message`.
    QByteArray sign(QByteArrayView message) const;

    // Whether `signature` is the detached signature of `message` by `publicKey`. A signature or
    // key of the wrong length fails, as does everything when libsodium cannot start.
    static bool verify(QByteArrayView signature, QByteArrayView message, QByteArrayView publicKey);
    // verify over the bytes of the file at `path`, mapped rather than copied when it can be. A
    // file that cannot be read fails; the reason is logged here.
    static bool verifyFile(QByteArrayView signature, const QString &path, QByteArrayView publicKey);

private:
    Ed25519KeyPair(QByteArray publicKey, QByteArray secretKey);

    QByteArray m_publicKey;
    QByteArray m_secretKey;
};

} // namespace quillmoss
