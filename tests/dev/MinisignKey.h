#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillmoss::test {

// A minisign key pair made with libsodium, and the files minisign writes with it.
class MinisignKey
{
public:
    MinisignKey();

    // Two lines: an untrusted comment, then "Ed", the key id and the public key in base64.
    QByteArray publicKeyFile() const;
    // Four lines: an untrusted comment, "ED" (the message's BLAKE2b-512 digest is signed), the
    // key id and the signature in base64; the trusted comment; the signature over the first
    // signature and the comment.
    QByteArray signatureFile(QByteArrayView message, const QString &trustedComment) const;

private:
    QByteArray sign(QByteArrayView bytes) const;

    QByteArray m_id;
    QByteArray m_publicKey;
    QByteArray m_secretKey;
};

} // namespace quillmoss::test
