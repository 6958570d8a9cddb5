#pragma once

#include <QByteArray>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace quillmoss::test::x509 {

template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Certificates are test fixtures: failing to make them is a broken test machine, so this throws.
void check(bool ok, const char *what);

// A fresh EC P-256 key.
KeyPtr makeKey();

// The extensions of a certificate that is no authority, beyond its key identifiers.
using LeafExtensions = std::initializer_list<std::pair<int, const char *>>;

// A certificate for `key` named `commonName`, issued by `issuer` (itself when null), valid from
// an hour ago for a week. An authority may sign certificates; any other gets `leafExtensions`.
CertPtr makeCertificate(const char *commonName, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey, bool authority,
                        LeafExtensions leafExtensions = {});

// What a memory BIO holds.
QByteArray drain(BIO *bio);

} // namespace quillmoss::test::x509
