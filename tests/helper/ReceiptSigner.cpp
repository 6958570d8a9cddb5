/*
 * Makes throwaway keys and certificates with OpenSSL and signs CMS messages with them for the
 * tests. The constructor builds the key material once, and rootPem() and sign() only read it, so
 * messages from one signer share one leaf and one root. OpenSSL results go through check() with a
 * short label of the step.
 */
#include "ReceiptSigner.h"

#include "support/X509Fixtures.h"

#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>

namespace quillmoss::test {

using namespace x509;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

// `rootKey` and `root` stay null for a self-signed leaf, and rootPem() tells the two cases apart
// by that.
struct ReceiptSigner::Keys {
    KeyPtr rootKey;
    CertPtr root;
    KeyPtr leafKey;
    CertPtr leaf;
};

ReceiptSigner::ReceiptSigner(const char *rootName, const char *leafName, Leaf leaf)
    : m_keys(std::make_unique<Keys>())
{
    m_keys->leafKey = makeKey();
    if (leaf == Leaf::selfSigned) {
        m_keys->leaf = makeCertificate(leafName, m_keys->leafKey.get(), nullptr, nullptr, false,
                                       {{NID_key_usage, "digitalSignature"}});
        return;
    }
    m_keys->rootKey = makeKey();
    m_keys->root = makeCertificate(rootName, m_keys->rootKey.get(), nullptr, nullptr, true);
    m_keys->leaf = makeCertificate(leafName, m_keys->leafKey.get(), m_keys->root.get(), m_keys->rootKey.get(), false,
                                   {{NID_key_usage, "digitalSignature"}});
}

// Defined here because the unique_ptr can destroy Keys only where the struct is complete.
ReceiptSigner::~ReceiptSigner() = default;

QByteArray ReceiptSigner::rootPem() const
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), m_keys->root ? m_keys->root.get() : m_keys->leaf.get()) == 1, "PEM");
    return drain(bio.get());
}

QByteArray ReceiptSigner::sign(const QByteArray &content, int signers) const
{
    // The BIO reads the bytes of `content` in place, so `content` must stay unchanged until
    // CMS_final() has run.
    BioPtr data(BIO_new_mem_buf(content.constData(), static_cast<int>(content.size())));
    // CMS_PARTIAL leaves the message open for the signers added below, and CMS_final() then
    // computes the signatures. CMS_BINARY keeps line ends in the content as they are.
    CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, data.get(), CMS_BINARY | CMS_PARTIAL));
    check(cms != nullptr, "CMS");
    // Only the first signer embeds the certificate: with 2 signers the message has two SignerInfos
    // and one copy of the leaf.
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
