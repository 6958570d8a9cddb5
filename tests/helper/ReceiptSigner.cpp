#include "ReceiptSigner.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <string>

namespace quillmoss::test {

namespace {

template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

void check(bool ok, const char *what)
{
    // The signer is a fixture: failing to make it is a broken test machine.
    if (!ok)
        throw std::runtime_error(std::string("making a receipt signer failed: ") + what);
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, value);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, issued by `issuer` (itself when null).
CertPtr makeCertificate(const char *commonName, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey, bool authority)
{
    CertPtr cert(X509_new());
    check(cert != nullptr, "certificate");
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    serial[0] &= 0x7f;
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 60 * 60);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    X509 *signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer)
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    addExtension(cert.get(), signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage, authority ? "critical,keyCertSign,cRLSign" : "digitalSignature");
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signature");
    return cert;
}

QByteArray drain(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

} // namespace

struct ReceiptSigner::Keys {
    KeyPtr rootKey;
    CertPtr root;
    KeyPtr leafKey;
    CertPtr leaf;
};

ReceiptSigner::ReceiptSigner(const char *rootName, const char *leafName, Leaf leaf)
    : m_keys(std::make_unique<Keys>())
{
    m_keys->leafKey.reset(EVP_EC_gen("P-256"));
    check(m_keys->leafKey != nullptr, "leaf key");
    if (leaf == Leaf::selfSigned) {
        m_keys->leaf = makeCertificate(leafName, m_keys->leafKey.get(), nullptr, nullptr, false);
        return;
    }
    m_keys->rootKey.reset(EVP_EC_gen("P-256"));
    check(m_keys->rootKey != nullptr, "root key");
    m_keys->root = makeCertificate(rootName, m_keys->rootKey.get(), nullptr, nullptr, true);
    m_keys->leaf = makeCertificate(leafName, m_keys->leafKey.get(), m_keys->root.get(), m_keys->rootKey.get(), false);
}

ReceiptSigner::~ReceiptSigner() = default;

QByteArray ReceiptSigner::rootPem() const
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), m_keys->root ? m_keys->root.get() : m_keys->leaf.get()) == 1, "PEM");
    return drain(bio.get());
}

QByteArray ReceiptSigner::sign(const QByteArray &content, int signers) const
{
    BioPtr data(BIO_new_mem_buf(content.constData(), static_cast<int>(content.size())));
    CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, data.get(), CMS_BINARY | CMS_PARTIAL));
    check(cms != nullptr, "CMS");
    for (int i = 0; i < signers; ++i)
        check(CMS_add1_signer(cms.get(), m_keys->leaf.get(), m_keys->leafKey.get(), EVP_sha256(),
                              i == 0 ? CMS_BINARY : CMS_BINARY | CMS_NOCERTS)
                  != nullptr,
              "signer");
    check(CMS_final(cms.get(), data.get(), nullptr, CMS_BINARY) == 1, "final");
    BioPtr out(BIO_new(BIO_s_mem()));
    check(i2d_CMS_bio(out.get(), cms.get()) == 1, "DER");
    return drain(out.get());
}

} // namespace quillmoss::test
