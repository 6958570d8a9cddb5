#pragma once

#include "platform/Ed25519KeyPair.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillmoss::test {

// An Ed25519 key pair made for one test or fixture: no private key is ever kept in the tree,
// and nothing signed by it outlives the process. It also writes minisign's key and signature
// files, which update feeds carry wrapped in base64.
class SigningKey
{
public:
    SigningKey();

    const QByteArray &publicKey() const { return m_pair.publicKey(); }
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }
    QByteArray sign(QByteArrayView message) const { return m_pair.sign(message); }

    // The minisign key id: 8 random bytes, which a test may change to make a mismatch.
    QByteArray id;

    // The minisign public-key file; `algorithm` other than "Ed" makes a malformed one.
    QByteArray minisignKeyFile(const QByteArray &algorithm = "Ed") const;
    // That file wrapped in base64, as feeds carry it.
    QString minisignPublicKey() const;
    // A well-formed minisign signature file for `contents` under `comment`, wrapped in base64.
    QString minisignSignature(QByteArrayView contents,
                              const QByteArray &comment = "timestamp:1733990400\tfile:App.app.tar.gz") const;

private:
    Ed25519KeyPair m_pair;
};

} // namespace quillmoss::test
