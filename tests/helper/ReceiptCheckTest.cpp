/*
 * Feeds ReceiptCheck with CMS messages that ReceiptSigner makes during the run and compares the
 * verdict and the certificate names it reports. A check is built from one root certificate in PEM
 * and then asked about a receipt and a bundle identifier, so signature, chain, names, content and
 * size can each be varied alone. The last test sends receipts through the inspector program and
 * compares the JSON it prints.
 */
#include "helper/ReceiptCheck.h"
#include "ReceiptSigner.h"
#include "support/Inspector.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

const QString bundleID = u"com.example.Notes"_s;
const QByteArray payload = "receipt of com.example.Notes 1.0";

// Converted from the check's own UTF-16 constants, so the expected chains follow them.
const QString leafName = QString::fromUtf16(ReceiptCheck::leafName);
const QString rootName = QString::fromUtf16(ReceiptCheck::rootName);

// A receipt of exactly `size` bytes from `signer`; ECDSA signatures vary by a byte or two,
// so the padding is adjusted until the message fits.
std::optional<QByteArray> receiptOfSize(const test::ReceiptSigner &signer, qsizetype size)
{
    QByteArray content = payload;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const QByteArray receipt = signer.sign(content);
        if (receipt.size() == size)
            return receipt;
        // Corrects the content by what the receipt missed: 1000 bytes of content that gave a
        // receipt of 2500 when 3000 were wanted become 1500. It is not cut below the payload,
        // which keeps the bundle identifier in it. The loop gives up after 40 attempts.
        content.resize(std::max<qsizetype>(payload.size(), content.size() + size - receipt.size()), 'x');
    }
    return std::nullopt;
}

} // namespace

TEST(ReceiptCheck, AcceptsOnlyAChainThatVerifiesToTheRootAndThenNamesTheStore)
{
    const test::ReceiptSigner store;
    const test::ReceiptSigner otherRootOfTheSameName;
    const test::ReceiptSigner selfSigned(test::ReceiptSigner::appleRoot, test::ReceiptSigner::storeLeaf,
                                         test::ReceiptSigner::Leaf::selfSigned);
    const test::ReceiptSigner developer(test::ReceiptSigner::appleRoot, "Developer ID Application: Example");
    const QByteArray valid = store.sign(payload);
    // The chain tells how far a refused receipt came. It is empty when the message fails before
    // its certificates are followed, even for a properly signed one that lacks the identifier; it
    // holds the leaf alone when that does not lead to the given root. The developer's receipt
    // reaches its root with both names and fails only because the leaf is not the store's.
    const struct Case {
        const char *name;
        QByteArray data;
        QByteArray root;
        bool acceptable;
        QStringList chain;
    } cases[] = {
        {"signed by the store under the root", valid, store.rootPem(), true, {leafName, rootName}},
        {"bundle identifier missing", store.sign("receipt of com.example.Other"), store.rootPem(), false, {}},
        {"self-signed leaf of the store's name", selfSigned.sign(payload), store.rootPem(), false, {leafName}},
        {"another root of the same name", otherRootOfTheSameName.sign(payload), store.rootPem(), false, {leafName}},
        {"the root's own certificate of another name",
         developer.sign(payload),
         developer.rootPem(),
         false,
         {u"Developer ID Application: Example"_s, rootName}},
        {"two signers", store.sign(payload, 2), store.rootPem(), false, {}},
        {"bytes after the message", valid + '\0', store.rootPem(), false, {}},
        {"not CMS", "garbage " + payload, store.rootPem(), false, {}},
        {"truncated", valid.left(valid.size() - 10), store.rootPem(), false, {}},
        {"no root configured", valid, QByteArray(), false, {}},
        {"root file not PEM", valid, "not a certificate", false, {}},
    };
    for (const Case &c : cases) {
        const ReceiptVerdict verdict = ReceiptCheck(c.root).check(c.data, bundleID);
        EXPECT_EQ(verdict.acceptable, c.acceptable) << c.name;
        EXPECT_EQ(verdict.chain, c.chain) << c.name;
    }
}

TEST(ReceiptCheck, RefusesAMillionBytesBeforeAnyCmsWork)
{
    const test::ReceiptSigner store;
    const ReceiptCheck check(store.rootPem());
    // Both receipts are properly signed and differ by one byte in length, so only the limit can
    // separate them: maxBytes itself is still accepted. The empty chain of the larger one shows
    // that its certificates were not followed.
    const auto largest = receiptOfSize(store, ReceiptCheck::maxBytes);
    const auto tooLarge = receiptOfSize(store, ReceiptCheck::maxBytes + 1);
    ASSERT_TRUE(largest && tooLarge);
    EXPECT_TRUE(check.isAcceptable(*largest, bundleID));
    const ReceiptVerdict refused = check.check(*tooLarge, bundleID);
    EXPECT_FALSE(refused.acceptable);
    EXPECT_EQ(refused.chain, QStringList());
}

TEST(ReceiptCheck, InspectorPrintsTheVerdictAndTheChain)
{
    const test::ReceiptSigner store;
    const test::ReceiptSigner selfSigned(test::ReceiptSigner::appleRoot, test::ReceiptSigner::storeLeaf,
                                         test::ReceiptSigner::Leaf::selfSigned);
    const QString folder = test::testRoot() + u"/inspect-receipt"_s;
    ASSERT_TRUE(test::writeFile(folder + u"/root.pem"_s, store.rootPem()));
    const struct Case {
        const char *name;
        QByteArray receipt;
        QByteArray printed;
    } cases[] = {
        {"store", store.sign(payload),
         R"({"acceptable":true,"chain":[")" + leafName.toUtf8() + R"(","Apple Root CA"]})"},
        {"self-signed", selfSigned.sign(payload), R"({"acceptable":false,"chain":[")" + leafName.toUtf8() + R"("]})"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(test::writeFile(folder + u"/receipt"_s, c.receipt));
        const test::InspectorRun run = test::runInspector(
            {u"receipt"_s, folder + u"/receipt"_s, u"--bundle-id"_s, bundleID, u"--root"_s, folder + u"/root.pem"_s});
        // A refusal also exits with 0; the verdict is in the output alone.
        EXPECT_EQ(run.exitCode, 0) << c.name << run.err.toStdString();
        // Parsing and writing the output again removes differences in spacing; output that is not
        // JSON becomes an empty text and fails the comparison.
        EXPECT_EQ(QJsonDocument::fromJson(run.out).toJson(QJsonDocument::Compact), c.printed) << c.name;
    }
}
