#pragma once

#include <QByteArray>

#include <memory>

namespace quillmoss::test {

// A receipt-signing authority made at test time (EC P-256): a root certificate and a signing
// certificate it issued, or a signing certificate that signed itself.
class ReceiptSigner
{
public:
    static constexpr char appleRoot[] = "Apple Root CA";
    static constexpr char storeLeaf[] = "Mac App Store and iTunes Store Receipt Signing";

    enum class Leaf { issuedByRoot, selfSigned };

    explicit ReceiptSigner(const char *rootName = appleRoot, const char *leafName = storeLeaf,
                           Leaf leaf = Leaf::issuedByRoot);
    ~ReceiptSigner();
    ReceiptSigner(const ReceiptSigner &) = delete;
    ReceiptSigner &operator=(const ReceiptSigner &) = delete;

    // The root certificate in PEM form (the self-signed leaf when there is no root).
    QByteArray rootPem() const;
    // A DER CMS message holding `content`, signed by the leaf (`signers` times, each with its
    // own SignerInfo), carrying the leaf's certificate.
    QByteArray sign(const QByteArray &content, int signers = 1) const;

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
};

} // namespace quillmoss::test
