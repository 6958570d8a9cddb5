#include "download/UpdateVerification.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QUrl writeFile(const QString &name, const QByteArray &contents)
{
    const QString path = test::testRoot() + u'/' + name;
    test::writeFile(path, contents);
    return QUrl::fromLocalFile(path);
}

QByteArray randomBytes(qsizetype size, QRandomGenerator &random)
{
    QByteArray bytes((size + 3) / 4 * 4, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(size);
    return bytes;
}

} // namespace

TEST(FileDigest, HashesWholeFilesAcrossBlocks)
{
    const QUrl empty = writeFile(u"empty"_s, QByteArray());
    EXPECT_EQ(UpdateVerification::sha256Hex(empty),
              u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
    EXPECT_EQ(UpdateVerification::sha512Base64(empty),
              u"z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+SfaPg=="_s);

    // One byte short of, exactly on and one byte past the 1 MiB read size, and several blocks.
    QRandomGenerator random(256);
    for (qsizetype size : {qsizetype(3), qsizetype((1 << 20) - 1), qsizetype(1 << 20), qsizetype((1 << 20) + 1),
                           qsizetype(5 * (1 << 20) + 77)}) {
        const QByteArray contents = randomBytes(size, random);
        const QUrl file = writeFile(u"download.bin"_s, contents);
        const std::optional<QString> hex = UpdateVerification::sha256Hex(file);
        ASSERT_TRUE(hex) << size;
        EXPECT_EQ(*hex, QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex()))
            << size;
        EXPECT_EQ(UpdateVerification::sha512Base64(file),
                  QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha512).toBase64()))
            << size;
    }
}

TEST(FileDigest, NoDigestWhenTheFileCannotBeReadWhole)
{
    const QUrl unreadable[] = {
        QUrl::fromLocalFile(test::testRoot() + u"/absent.zip"_s),
        // Opening a folder works; reading it fails, and that must not pass for an empty file.
        QUrl::fromLocalFile(test::testRoot()),
        QUrl(u"https://example.com/Foo.zip"_s),
    };
    for (const QUrl &file : unreadable) {
        EXPECT_EQ(UpdateVerification::sha256Hex(file), std::nullopt) << file.toString().toStdString();
        EXPECT_EQ(UpdateVerification::sha512Base64(file), std::nullopt) << file.toString().toStdString();
    }
}

TEST(FileDigest, HexStringIsTwoLowerCaseDigitsPerByte)
{
    EXPECT_EQ(hexString(QByteArray("\x00\x0f\xab\xff", 4)), u"000fabff"_s);
    EXPECT_EQ(hexString(QByteArray()), QString());
}
