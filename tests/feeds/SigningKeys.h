#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <gtest/gtest.h>
#include <sodium.h>

namespace quillmoss::test {

// An Ed25519 key pair made for one test; no private key is ever kept in the tree.
struct SigningKey {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);

    SigningKey()
    {
        if (sodium_init() < 0)
            ADD_FAILURE() << "libsodium did not start";
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }

    QByteArray sign(QByteArrayView message) const
    {
        QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(message.data()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }

    QString publicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }

    // The key as a minisign public-key file, wrapped in base64 the way update feeds carry it.
    QString minisignPublicKey() const
    {
        const QByteArray id = "\x01\x02\x03\x04\x05\x06\x07\x08";
        const QByteArray file = "untrusted comment: minisign public key 0807060504030201\n"
                                + (QByteArray("Ed") + id + publicKey).toBase64() + '\n';
        return QString::fromLatin1(file.toBase64());
    }

    // A well-formed minisign signature file for `contents`, wrapped in base64.
    QString minisignSignature(QByteArrayView contents) const
    {
        const QByteArray id = "\x01\x02\x03\x04\x05\x06\x07\x08";
        const QByteArray signature = sign(contents);
        const QByteArray comment = "timestamp:1733990400\tfile:App.app.tar.gz";
        const QByteArray file = "untrusted comment: signature from minisign secret key\n"
                                + (QByteArray("Ed") + id + signature).toBase64() + '\n' + "trusted comment: " + comment
                                + '\n' + sign(signature + comment).toBase64() + '\n';
        return QString::fromLatin1(file.toBase64());
    }
};

} // namespace quillmoss::test
