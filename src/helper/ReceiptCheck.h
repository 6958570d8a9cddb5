#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmoss {

// What the check of an App Store receipt found.
struct ReceiptVerdict {
    bool acceptable = false;
    // The common names of the signer's chain, leaf first, as far as it could be built; empty
    // when the receipt was refused before its signature was looked at.
    QStringList chain;
};

// Judges an App Store receipt: a CMS message signed by the App Store's receipt-signing
// certificate under the receipt root. The chain is verified against that root alone; the
// certificates' names are compared only after it verified, so a certificate that merely
// carries the right name never passes.
class ReceiptCheck
{
public:
    // Larger data is refused unread.
    static constexpr qsizetype maxBytes = 999'999;
    static constexpr char16_t leafName[] = u"Mac App Store and iTunes Store Receipt Signing";
    static constexpr char16_t rootName[] = u"Apple Root CA";
    // The root certificate's file in the trust store's folder.
    static constexpr char16_t rootFileName[] = u"receipt-root.pem";

    // `rootCertificate` holds the trusted root in PEM form.
    explicit ReceiptCheck(QByteArray rootCertificate);
    // The root from "receipt-root.pem" in the trust store's folder; a missing file trusts nothing.
    static ReceiptCheck system();
    static QString systemRootPath();

    // Refuses data that is too large or does not name `bundleIdentifier` before any CMS work.
    ReceiptVerdict check(const QByteArray &data, const QString &bundleIdentifier) const;
    bool isAcceptable(const QByteArray &data, const QString &bundleIdentifier) const
    {
        return check(data, bundleIdentifier).acceptable;
    }

private:
    QByteArray m_root;
};

} // namespace quillmoss
