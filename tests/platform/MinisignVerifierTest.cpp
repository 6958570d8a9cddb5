#include "platform/MinisignVerifier.h"
#include "platform/Digest.h"
#include "support/Printers.h"
#include "support/SigningKey.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QString carried(const QByteArray &file)
{
    return QString::fromLatin1(file.toBase64());
}

// The four lines of a signature file, each replaceable to make it malformed.
struct SignatureFile {
    QByteArray untrusted = "untrusted comment: signature from minisign secret key";
    QByteArray packet;
    QByteArray trusted;
    QByteArray global;
    QByteArray tail = "\n";
    QByteArray lineEnd = "\n";

    QByteArray text() const
    {
        return untrusted + lineEnd + packet.toBase64() + lineEnd + trusted + lineEnd + global.toBase64() + tail;
    }
};

SignatureFile signFile(const test::SigningKey &key, const QByteArray &contents, bool prehashed,
                       const QString &comment = u"timestamp:1733990400\tfile:Foo.tar.gz"_s)
{
    const QByteArray signature =
        key.sign(prehashed ? Digest::ofBytes(Digest::Algorithm::blake2b512, contents).value() : contents);
    SignatureFile file;
    file.packet = QByteArray(prehashed ? "ED" : "Ed") + key.id + signature;
    file.trusted = "trusted comment: " + comment.toUtf8();
    file.global = key.sign(signature + comment.toUtf8());
    return file;
}

QUrl writeFile(const QString &name, const QByteArray &contents)
{
    const QString path = test::testRoot() + u'/' + name;
    test::writeFile(path, contents);
    return QUrl::fromLocalFile(path);
}

} // namespace

TEST(MinisignVerifier, ReadsKeyAndSignatureInTheirCarriedForm)
{
    const test::SigningKey key;
    const std::optional<QByteArray> packet = MinisignVerifier::parsePublicKey(carried(key.minisignKeyFile()));
    ASSERT_TRUE(packet);
    EXPECT_EQ(*packet, "Ed" + key.id + key.publicKey());
    EXPECT_TRUE(MinisignVerifier::isValidPublicKey(carried(key.minisignKeyFile())));
    // Lines after the key are not read.
    EXPECT_TRUE(MinisignVerifier::isValidPublicKey(carried(key.minisignKeyFile() + "anything\n")));

    const SignatureFile file = signFile(key, "contents", false, u"timestamp:1\tversion:2.0"_s);
    const std::optional<MinisignVerifier::Signature> signature = MinisignVerifier::parseSignature(carried(file.text()));
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->packet, file.packet);
    EXPECT_EQ(signature->comment, u"timestamp:1\tversion:2.0"_s);
    EXPECT_EQ(signature->global, file.global);
    EXPECT_FALSE(MinisignVerifier::isPrehashed(*signature));
    EXPECT_TRUE(
        MinisignVerifier::isPrehashed(*MinisignVerifier::parseSignature(carried(signFile(key, "x", true).text()))));

    struct Case {
        const char *name;
        QByteArray lineEnd;
        QByteArray tail;
    } const layouts[] = {
        {"CRLF line ends", "\r\n", "\r\n"},
        {"no trailing line feed", "\n", ""},
        {"trailing empty lines", "\n", "\n\n\r\n"},
    };
    for (const Case &layout : layouts) {
        SignatureFile variant = file;
        variant.lineEnd = layout.lineEnd;
        variant.tail = layout.tail;
        const auto parsed = MinisignVerifier::parseSignature(carried(variant.text()));
        ASSERT_TRUE(parsed) << layout.name;
        EXPECT_EQ(parsed->comment, u"timestamp:1\tversion:2.0"_s) << layout.name;
    }
}

TEST(MinisignVerifier, RefusesMalformedKeys)
{
    const test::SigningKey key;
    const QByteArray packet = "Ed" + key.id + key.publicKey();
    const QByteArray good = key.minisignKeyFile();
    struct Case {
        const char *name;
        QString text;
    } const cases[] = {
        {"empty text", QString()},
        {"not base64", u"not a key"_s},
        {"unwrapped key file", QString::fromLatin1(good)},
        {"line break inside the base64", carried(good).insert(8, u'\n')},
        {"url-safe alphabet", carried(good).replace(u'+', u'-').replace(u'/', u'_') + u"-_"_s},
        {"only one line", carried("untrusted comment: x")},
        {"no untrusted comment", carried("comment: x\n" + packet.toBase64() + '\n')},
        {"prehashed algorithm", carried(key.minisignKeyFile("ED"))},
        {"lower-case algorithm", carried(key.minisignKeyFile("ed"))},
        {"packet one byte short", carried("untrusted comment: x\n" + packet.chopped(1).toBase64() + '\n')},
        {"packet one byte long", carried("untrusted comment: x\n" + (packet + 'x').toBase64() + '\n')},
        {"packet line not base64", carried("untrusted comment: x\n" + packet.toBase64() + "!\n")},
        {"not UTF-8", carried("untrusted comment: \xff\xfe\n" + packet.toBase64() + '\n')},
        {"byte-order mark before the comment", carried("\xef\xbb\xbf" + good)},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(MinisignVerifier::isValidPublicKey(c.text)) << c.name;
        EXPECT_FALSE(MinisignVerifier::parsePublicKey(c.text)) << c.name;
    }
}

TEST(MinisignVerifier, CarriedFilesAreCappedAt16383Bytes)
{
    const test::SigningKey key;
    const QByteArray body = key.minisignKeyFile();
    const QByteArray filler(16383 - body.size(), '\n');
    ASSERT_EQ((body + filler).size(), 16383);
    EXPECT_TRUE(MinisignVerifier::isValidPublicKey(carried(body + filler)));
    EXPECT_FALSE(MinisignVerifier::isValidPublicKey(carried(body + filler + '\n')));

    SignatureFile signature = signFile(key, "x", false);
    signature.tail = QByteArray(16383 - signature.text().size() + 1, '\n');
    ASSERT_EQ(signature.text().size(), 16383);
    EXPECT_TRUE(MinisignVerifier::parseSignature(carried(signature.text())));
    signature.tail += '\n';
    EXPECT_FALSE(MinisignVerifier::parseSignature(carried(signature.text())));
}

TEST(MinisignVerifier, RefusesMalformedSignatures)
{
    const test::SigningKey key;
    const SignatureFile good = signFile(key, "contents", false);
    struct Case {
        const char *name;
        void (*spoil)(SignatureFile &);
    } const cases[] = {
        {"no untrusted comment", [](SignatureFile &f) { f.untrusted = "comment: x"; }},
        {"packet one byte short", [](SignatureFile &f) { f.packet.chop(1); }},
        {"packet one byte long", [](SignatureFile &f) { f.packet.append('x'); }},
        {"unknown algorithm", [](SignatureFile &f) { f.packet[1] = 'e'; }},
        {"lower-case algorithm", [](SignatureFile &f) { f.packet[0] = 'e'; }},
        {"no trusted comment", [](SignatureFile &f) { f.trusted = "trusted: x"; }},
        {"global signature short", [](SignatureFile &f) { f.global.chop(1); }},
        {"global signature long", [](SignatureFile &f) { f.global.append('x'); }},
        {"fifth line with text", [](SignatureFile &f) { f.tail = "\nmore\n"; }},
        {"fifth line with a space", [](SignatureFile &f) { f.tail = "\n \n"; }},
        {"missing fourth line",
         [](SignatureFile &f) {
             f.global.clear();
             f.tail.clear();
         }},
    };
    ASSERT_TRUE(MinisignVerifier::parseSignature(carried(good.text())));
    for (const Case &c : cases) {
        SignatureFile spoiled = good;
        c.spoil(spoiled);
        EXPECT_FALSE(MinisignVerifier::parseSignature(carried(spoiled.text()))) << c.name;
    }
    EXPECT_FALSE(MinisignVerifier::parseSignature(u""_s));
    EXPECT_FALSE(MinisignVerifier::parseSignature(QString::fromLatin1(good.text())));
    EXPECT_FALSE(MinisignVerifier::parseSignature(carried(good.text()).insert(4, u"\r\n"_s)));
    // Three lines decode only to a shorter file; "missing fourth line" above has an empty one.
    EXPECT_FALSE(MinisignVerifier::parseSignature(
        carried(good.untrusted + '\n' + good.packet.toBase64() + '\n' + good.trusted)));
}

TEST(MinisignVerifier, VerifiesPlainAndPrehashedSignatures)
{
    const test::SigningKey key;
    QRandomGenerator random(42);
    QByteArray large((3 * 1024 * 1024 + 8), Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(large.data()), large.size() / 4);
    large.chop(3);

    struct Case {
        const char *name;
        QByteArray contents;
        bool prehashed;
    } const cases[] = {
        {"plain", "a small update", false},         {"prehashed", "a small update", true},
        {"plain, empty file", QByteArray(), false}, {"prehashed, empty file", QByteArray(), true},
        {"plain, several MiB", large, false},       {"prehashed, several MiB", large, true},
    };
    for (const Case &c : cases) {
        const QUrl file = writeFile(u"update.bin"_s, c.contents);
        const QString signature = carried(signFile(key, c.contents, c.prehashed).text());
        EXPECT_TRUE(MinisignVerifier::verify(file, signature, carried(key.minisignKeyFile()), u"1.0"_s, false))
            << c.name;
    }
}

TEST(MinisignVerifier, FailsOnAnyMismatch)
{
    const test::SigningKey key;
    const test::SigningKey otherKey;
    const QByteArray contents = "the real update";
    const QUrl file = writeFile(u"update.zip"_s, contents);
    const QUrl tampered = writeFile(u"tampered.zip"_s, "the real updatE");
    const QString publicKey = carried(key.minisignKeyFile());

    for (bool prehashed : {false, true}) {
        const SignatureFile good = signFile(key, contents, prehashed);
        ASSERT_TRUE(MinisignVerifier::verify(file, carried(good.text()), publicKey, u"1.0"_s, false));

        SignatureFile otherComment = good;
        otherComment.trusted = "trusted comment: timestamp:1733990400\tfile:Other.tar.gz";
        SignatureFile flippedSignature = good;
        flippedSignature.packet[20] = static_cast<char>(flippedSignature.packet[20] ^ 1);
        SignatureFile otherAlgorithm = good;
        otherAlgorithm.packet[1] = prehashed ? 'd' : 'D';
        // Same key bytes under another id: the ids must match before anything is checked.
        test::SigningKey sameKeyOtherId = key;
        sameKeyOtherId.id[0] = static_cast<char>(sameKeyOtherId.id[0] ^ 1);

        struct Case {
            const char *name;
            QUrl file;
            QString signature;
            QString publicKey;
        } const cases[] = {
            {"tampered file", tampered, carried(good.text()), publicKey},
            {"another key", file, carried(good.text()), carried(otherKey.minisignKeyFile())},
            {"another key id", file, carried(good.text()), carried(sameKeyOtherId.minisignKeyFile())},
            {"tampered trusted comment", file, carried(otherComment.text()), publicKey},
            {"tampered signature", file, carried(flippedSignature.text()), publicKey},
            {"other algorithm", file, carried(otherAlgorithm.text()), publicKey},
            {"no signature", file, QString(), publicKey},
            {"no key", file, carried(good.text()), QString()},
            {"missing file", QUrl::fromLocalFile(test::testRoot() + u"/absent.zip"_s), carried(good.text()), publicKey},
            {"folder", QUrl::fromLocalFile(test::testRoot()), carried(good.text()), publicKey},
            {"remote address", QUrl(u"https://example.com/update.zip"_s), carried(good.text()), publicKey},
        };
        for (const Case &c : cases)
            EXPECT_FALSE(MinisignVerifier::verify(c.file, c.signature, c.publicKey, u"1.0"_s, false))
                << c.name << (prehashed ? " (prehashed)" : " (plain)");
    }
}

TEST(MinisignVerifier, SignedVersionMustMatchTheOffer)
{
    const test::SigningKey key;
    const QByteArray contents = "release";
    const QUrl file = writeFile(u"release.tar.gz"_s, contents);
    struct Case {
        QString comment;
        QString expected;
        bool required;
        bool verifies;
    } const cases[] = {
        {u"timestamp:1733990400\tfile:App.tar.gz\tversion:v2.1.0"_s, u"2.1.0"_s, true, true},
        {u"timestamp:1733990400\tfile:App.tar.gz\tversion:v2.1.0"_s, u"v2.1.0"_s, false, true},
        {u"version:2.1.0"_s, u"v2.1.0"_s, true, true},
        {u"\t\tversion:2.1.0\t\t"_s, u"2.1.0"_s, true, true},
        {u"timestamp:1733990400\tversion:v2.1.0"_s, u"2.1.1"_s, false, false},
        {u"version:V2.1.0"_s, u"2.1.0"_s, false, false},
        {u"version:vv2.1.0"_s, u"v2.1.0"_s, false, false},
        {u"version:2.1.0\tversion:2.1.0"_s, u"2.1.0"_s, false, false},
        {u"timestamp:1733990400\tfile:App.tar.gz"_s, u"2.1.0"_s, false, true},
        {u"timestamp:1733990400\tfile:App.tar.gz"_s, u"2.1.0"_s, true, false},
        {u"timestamp:1733990400 version:2.1.0"_s, u"2.1.0"_s, true, false},
    };
    for (const Case &c : cases) {
        const QString signature = carried(signFile(key, contents, true, c.comment).text());
        EXPECT_EQ(MinisignVerifier::verify(file, signature, carried(key.minisignKeyFile()), c.expected, c.required),
                  c.verifies)
            << c.comment.toStdString() << " against " << c.expected.toStdString();
    }
}
