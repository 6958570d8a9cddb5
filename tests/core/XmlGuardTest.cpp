#include "core/XmlGuard.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace quillmoss;

namespace {

constexpr int limit = XmlGuard::maxAttributesPerElement;

QString attributes(int count, const QString &value = QString())
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral(" a%1=\"%2\"").arg(i).arg(value);
    return out;
}

QString element(int count)
{
    return QStringLiteral("<e") + attributes(count) + QStringLiteral("/>");
}

} // namespace

TEST(XmlGuard, CountsTheAttributesOfEachTagAndNothingElse)
{
    const QString equalsSigns = QStringLiteral("=").repeated(limit + 1);
    const struct {
        const char *name;
        QString text;
        bool allowed;
    } cases[] = {
        {"as many as allowed", QStringLiteral("<r>") + element(limit) + QStringLiteral("</r>"), true},
        {"one more", QStringLiteral("<r>") + element(limit + 1) + QStringLiteral("</r>"), false},
        {"on the root", QStringLiteral("<r") + attributes(limit + 1) + QStringLiteral(">x</r>"), false},
        {"spread over elements", QStringLiteral("<r>") + element(limit).repeated(20) + QStringLiteral("</r>"), true},
        {"equals signs in text", QStringLiteral("<r>") + equalsSigns + QStringLiteral("</r>"), true},
        {"equals signs in a value", QStringLiteral("<r a=\"") + equalsSigns + QStringLiteral("\"/>"), true},
        {"equals signs in a comment", QStringLiteral("<!--") + equalsSigns + QStringLiteral("--><r/>"), true},
        {"equals signs in CDATA", QStringLiteral("<r><![CDATA[<x ") + equalsSigns + QStringLiteral("]]></r>"), true},
        {"equals signs in an instruction", QStringLiteral("<?pi ") + equalsSigns + QStringLiteral("?><r/>"), true},
        // Markup characters inside values and comments must not hide the tag that follows.
        {"'>' in a value", QStringLiteral("<r><e x=\">\"") + attributes(limit + 1) + QStringLiteral("/></r>"), false},
        {"quote in a comment", QStringLiteral("<!-- ' --><r") + attributes(limit + 1) + QStringLiteral("/>"), false},
        {"quote in text", QStringLiteral("<r>'</r><s") + attributes(limit + 1) + QStringLiteral("/>"), false},
        {"external DTD", QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\"><r/>"), true},
        // Qt's reader is as slow with attribute declarations as with attributes.
        {"internal DTD subset", QStringLiteral("<!DOCTYPE r [<!ATTLIST r a CDATA #IMPLIED>]><r/>"), false},
        {"unfinished tag", QStringLiteral("<r") + attributes(limit), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XmlGuard::attributesWithinLimit(c.text), c.allowed) << c.name;
}

TEST(XmlGuard, TextNotScannedBeforeItsLimitIsNotLetThrough)
{
    const QString text = QStringLiteral("<r>") + element(limit).repeated(20) + QStringLiteral("</r>");
    EXPECT_FALSE(XmlGuard::attributesWithinLimit(text, test::cancelledLimit()));
    EXPECT_TRUE(XmlGuard::attributesWithinLimit(text, test::deadlineIn(std::chrono::hours(1))));
}

TEST(XmlGuard, DecodesAsTheXmlReaderDoes)
{
    const QString text = QStringLiteral("<r a=\"caf\u00e9\"/>");
    const auto encoded = [&text](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    const QByteArray latin1Declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"caf\xe9\"/>";
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QString> expected;
    } cases[] = {
        {"UTF-8", text.toUtf8(), text},
        {"UTF-8 with a mark", encoded(QStringConverter::Utf8, true), text},
        {"UTF-16LE with a mark", encoded(QStringConverter::Utf16LE, true), text},
        {"UTF-16BE without one", encoded(QStringConverter::Utf16BE, false), text},
        {"UTF-32LE with a mark", encoded(QStringConverter::Utf32LE, true), text},
        {"declared Latin-1", latin1Declared, QString::fromLatin1(latin1Declared)},
        {"undeclared Latin-1", QByteArray("<r a=\"caf\xe9\"/>"), std::nullopt},
        {"unknown encoding", QByteArray("<?xml version=\"1.0\" encoding=\"no-such\"?><r/>"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XmlGuard::decodedText(c.bytes), c.expected) << c.name;
}

TEST(XmlGuard, CountsAttributesSpelledInAnyEncoding)
{
    // In UTF-7 '=' and '"' can be spelled "+AD0-" and "+ACI-": a scan of the bytes would see no
    // attribute at all, the XML reader sees every one.
    QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r";
    for (int i = 0; i <= limit; ++i)
        utf7 += " a" + QByteArray::number(i) + "+AD0AIgAi-";
    utf7 += "/>";
    ASSERT_EQ(utf7.count('='), 2); // the declaration's own
    const auto text = XmlGuard::decodedText(utf7);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral(" a0=\"\" a1=\"\"")));
    EXPECT_FALSE(XmlGuard::attributesWithinLimit(*text));
}
