#include "core/Base64.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(Base64, DecodesOnlyStrictPaddedText)
{
    const struct {
        const char *text;
        std::optional<QByteArray> expected;
        std::optional<QByteArray> withLineBreaks; // the answer when line breaks are allowed
    } cases[] = {
        {"", QByteArray(), QByteArray()},
        {"TWFu", QByteArray("Man"), QByteArray("Man")},
        {"TWE=", QByteArray("Ma"), QByteArray("Ma")},
        {"TQ==", QByteArray("M"), QByteArray("M")},
        {"+/+/", QByteArray("\xfb\xff\xbf"), QByteArray("\xfb\xff\xbf")},
        {"AAEC/w==", QByteArray("\x00\x01\x02\xff", 4), QByteArray("\x00\x01\x02\xff", 4)},
        {"TQ", std::nullopt, std::nullopt}, // padding required
        {"TWE", std::nullopt, std::nullopt},
        {"TQ=", std::nullopt, std::nullopt},
        {"TQ===", std::nullopt, std::nullopt},
        {"T===", std::nullopt, std::nullopt},
        {"====", std::nullopt, std::nullopt},
        {"TQ==TWFu", std::nullopt, std::nullopt}, // nothing after padding
        {"TW=u", std::nullopt, std::nullopt},
        {"-_-_", std::nullopt, std::nullopt}, // URL-safe alphabet
        {"TW Fu", std::nullopt, std::nullopt},
        {"TWFu\t", std::nullopt, std::nullopt},
        {"TWFu!", std::nullopt, std::nullopt},
        {"TW\nFu", std::nullopt, QByteArray("Man")},
        {"TWFu\r\nTWFu\r\n", std::nullopt, QByteArray("ManMan")},
        {"TQ=\n=", std::nullopt, QByteArray("M")},
        {"\n", std::nullopt, QByteArray()},
        {"TW\n Fu", std::nullopt, std::nullopt}, // only line breaks are skipped
    };
    for (const auto &c : cases) {
        EXPECT_EQ(decodeBase64(QByteArrayView(c.text)), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(decodeBase64(QByteArrayView(c.text), Base64LineBreaks::Allow), c.withLineBreaks)
            << '"' << c.text << '"';
        EXPECT_EQ(decodeBase64(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
    }
}

TEST(Base64, RefusesCharactersBeyondAscii)
{
    // Bytes and UTF-16 units beyond ASCII must not alias alphabet letters.
    EXPECT_FALSE(decodeBase64(QByteArrayView("TW\xc6u")));
    EXPECT_FALSE(decodeBase64(QStringView(u"TW\u0146u"))); // 0x146 & 0x7f is 'F'
    EXPECT_FALSE(decodeBase64(QStringView(u"TWＦu")));
}
