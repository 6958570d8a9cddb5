/*
 * Decides whether bytes are an acceptable App Store receipt for a bundle identifier. Cheap tests
 * on size and content come first, then the CMS message is parsed and must have exactly one signer.
 * The signer's chain is built against a store made from the root certificate alone, the message's
 * signature is verified, and the names at both ends of the chain are compared last. A failure on
 * the way gives a refusal, with the chain's names if they were already known.
 */
#include "helper/ReceiptCheck.h"

#include "platform/TrustStore.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace quillmoss {

namespace {

template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using StoreContextPtr = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;

// Drops the references to the certificates along with the stack, as a stack from CMS_get1_certs
// requires; freeing the stack alone would leak them.
void freeCertificates(STACK_OF(X509) * certificates)
{
    sk_X509_pop_free(certificates, X509_free);
}
using CertificatesPtr = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeCertificates>>;

// The BIO reads from `bytes` without copying, so they must outlive it.
BioPtr memoryBio(const QByteArray &bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

// A store that trusts the certificates of `pem` and nothing else, for any purpose: the
// receipt root vouches for the signing certificate whatever its extended usages say.
StorePtr storeOf(const QByteArray &pem)
{
    StorePtr store(X509_STORE_new());
    BioPtr bio = memoryBio(pem);
    if (!store || !bio)
        return nullptr;
    int added = 0;
    // The loop ends at the end of the data or at the first block that cannot be read. The store
    // takes a reference of its own, so this one is released whether or not the certificate was
    // added.
    while (X509 *certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        added += X509_STORE_add_cert(store.get(), certificate) == 1;
        X509_free(certificate);
    }
    // An empty or unreadable root file ends here without a store, and check() then refuses the
    // receipt.
    if (added == 0 || X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY) != 1)
        return nullptr;
    return store;
}

QString commonName(X509 *certificate)
{
    const X509_NAME *subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0)
        return {};
    unsigned char *utf8 = nullptr;
    // The conversion allocates its buffer, which has to go back through OPENSSL_free; a negative
    // length means nothing was allocated.
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (length < 0)
        return {};
    QString name = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return name;
}

// The signer's chain as far as the store lets it be built, and whether it verified.
struct Chain {
    bool verified = false;
    QStringList names;
};

Chain signerChain(CMS_ContentInfo *cms, CMS_SignerInfo *signer, X509_STORE *store)
{
    // Finds the signer's certificate among those the message carries.
    if (CMS_set1_signers_certs(cms, nullptr, 0) < 1)
        return {};
    X509 *leaf = nullptr;
    CMS_SignerInfo_get0_algs(signer, nullptr, &leaf, nullptr, nullptr);
    // Declared before the context, which borrows this stack and is therefore destroyed first. The
    // carried certificates help to build the chain but add no trust.
    const CertificatesPtr carried(CMS_get1_certs(cms));
    const StoreContextPtr context(X509_STORE_CTX_new());
    if (!leaf || !context || X509_STORE_CTX_init(context.get(), store, leaf, carried.get()) != 1)
        return {};
    Chain chain;
    chain.verified = X509_verify_cert(context.get()) == 1;
    // The chain is read even when verification failed, so the verdict can show how far it got; the
    // context keeps ownership.
    const STACK_OF(X509) *built = X509_STORE_CTX_get0_chain(context.get());
    for (int i = 0; built && i < sk_X509_num(built); ++i)
        chain.names.append(commonName(sk_X509_value(built, i)));
    // Leaves the list with at least one entry, so that check() may take its first and last.
    if (chain.names.isEmpty())
        chain.names.append(commonName(leaf));
    return chain;
}

} // namespace

ReceiptCheck::ReceiptCheck(QByteArray rootCertificate)
    : m_root(std::move(rootCertificate))
{}

QString ReceiptCheck::systemRootPath()
{
    return TrustStore::defaultFolder() + u'/' + QString::fromUtf16(rootFileName);
}

ReceiptCheck ReceiptCheck::system()
{
    QFile file(systemRootPath());
    // At most 1 MiB is read, and a file that cannot be opened gives an empty root.
    return ReceiptCheck(file.open(QIODevice::ReadOnly) ? file.read(1024 * 1024) : QByteArray());
}

ReceiptVerdict ReceiptCheck::check(const QByteArray &data, const QString &bundleIdentifier) const
{
    // Data of 999,999 bytes is still looked at, one byte more is refused. The identifier is
    // searched for as raw UTF-8 bytes, before anything is parsed.
    if (data.size() > maxBytes || !data.contains(bundleIdentifier.toUtf8()))
        return {};
    const BioPtr input = memoryBio(data);
    if (!input)
        return {};
    const CmsPtr cms(d2i_CMS_bio(input.get(), nullptr));
    // The message must be the whole data, nothing after it.
    if (!cms || BIO_pending(input.get()) != 0)
        return {};
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(cms.get());
    if (!signers || sk_CMS_SignerInfo_num(signers) != 1)
        return {};
    const StorePtr store = storeOf(m_root);
    if (!store)
        return {};
    const Chain chain = signerChain(cms.get(), sk_CMS_SignerInfo_value(signers, 0), store.get());
    ReceiptVerdict verdict{false, chain.names};
    // The chain alone says nothing about the content; CMS_verify ties the embedded content to the
    // signer's key.
    if (!chain.verified || CMS_verify(cms.get(), nullptr, store.get(), nullptr, nullptr, CMS_BINARY) != 1)
        return verdict;
    // In a chain of leaf, intermediate and root, the first and third names are compared and the
    // middle one is left open.
    verdict.acceptable = chain.names.first() == QStringView(leafName) && chain.names.last() == QStringView(rootName);
    return verdict;
}

} // namespace quillmoss
