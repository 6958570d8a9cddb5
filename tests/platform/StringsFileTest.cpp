#include "platform/StringsFile.h"
#include "platform/PropertyList.h"

#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

using Strings = StringsFile::Strings;

QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

TEST(StringsFile, ReadsTheFormat)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        Strings expected;
    };
    const Case cases[] = {
        {"plain pairs",
         R"("CFBundleName" = "Sample"; "CFBundleDisplayName" = "Sample App";)",
         {{"CFBundleName", "Sample"}, {"CFBundleDisplayName", "Sample App"}}},
        {"empty file", "", {}},
        {"only comments", "/* nothing */\n// here either\n", {}},
        {"comments everywhere", "/* a */ \"k\" /* b */ = // c\n \"v\" /* d */ ; // e", {{"k", "v"}}},
        {"comment markers inside a string are text",
         R"("k" = "/* not */ // a comment";)",
         {{"k", "/* not */ // a comment"}}},
        {"escapes", R"("k" = "a\"b\\c\nd\te\rf\'g";)", {{"k", "a\"b\\c\nd\te\rf'g"}}},
        {"unicode escape", R"("k" = "caf\U00e9 \U2603";)", {{"k", QString::fromUtf8("café ☃")}}},
        {"surrogate pair escape", R"("k" = "\UD83D\UDE00";)", {{"k", QString::fromUtf8("😀")}}},
        {"unquoted tokens", "CFBundleName = Sample_1.0-beta;", {{"CFBundleName", "Sample_1.0-beta"}}},
        {"missing final semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n/* end */\n", {{"a", "1"}, {"b", "2"}}},
        {"repeated key keeps the last", R"("k" = "1"; "k" = "2";)", {{"k", "2"}}},
        {"UTF-8 text and mark", "\xEF\xBB\xBF\"k\" = \"\xC3\xA9t\xC3\xA9\";", {{"k", QString::fromUtf8("été")}}},
        {"UTF-16 LE with mark",
         utf16(QString::fromUtf8("\"k\" = \"日本\";"), QStringEncoder::Utf16LE),
         {{"k", QString::fromUtf8("日本")}}},
        {"UTF-16 BE with mark",
         utf16(QString::fromUtf8("\"k\" = \"日本\";"), QStringEncoder::Utf16BE),
         {{"k", QString::fromUtf8("日本")}}},
    };
    for (const Case &c : cases) {
        const auto strings = StringsFile::read(c.bytes);
        ASSERT_TRUE(strings) << c.name;
        EXPECT_EQ(*strings, c.expected) << c.name;
    }
}

TEST(StringsFile, AnswersNothingForMalformedInput)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"unterminated string", R"("k" = "v)"},
        {"unterminated comment", R"("k" = "v"; /* never closed)"},
        {"missing equals", R"("k" "v";)"},
        {"missing value", R"("k" = ;)"},
        {"missing semicolon between entries", R"("a" = "1" "b" = "2";)"},
        {"key without value", R"("k";)"},
        {"stray character", R"("k" = "v"; })"},
        {"short unicode escape", R"("k" = "\U12";)"},
        {"non-hex unicode escape", R"("k" = "\U12G4";)"},
        {"lone surrogate", R"("k" = "\UD83D";)"},
        {"escape at the end", "\"k\" = \"\\"},
        {"invalid UTF-8", "\"k\" = \"\xC3\x28\";"},
        {"odd UTF-16 length", utf16(QStringLiteral("\"k\" = \"v\";"), QStringEncoder::Utf16LE) + "x"},
        {"entries after an error are not read", R"("a" = "1"; oops "b" = "2";)"},
        {"property list that is no dictionary", "<plist><array/></plist>"},
        {"garbage after a binary magic", "bplist00 not really"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(StringsFile::read(c.bytes)) << c.name;
}

TEST(StringsFile, ReadsPropertyListStringsFilesKeepingOnlyStrings)
{
    const PropertyValue dictionary(PropertyValue::Dictionary{
        {"CFBundleName", QString::fromUtf8("Échantillon")},
        {"CFBundleDisplayName", "Sample"},
        {"NotAString", 3},
    });
    const Strings expected{{"CFBundleName", QString::fromUtf8("Échantillon")}, {"CFBundleDisplayName", "Sample"}};
    for (const auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
        const auto bytes = PropertyList::write(dictionary, format);
        ASSERT_TRUE(bytes);
        const auto strings = StringsFile::read(*bytes);
        ASSERT_TRUE(strings);
        EXPECT_EQ(*strings, expected);
    }
}

TEST(StringsFile, ReadFileRefusesMissingAndOversizedFiles)
{
    EXPECT_FALSE(StringsFile::readFile(QStringLiteral("/nonexistent/InfoPlist.strings")));

    QFile file(test::testRoot() + QStringLiteral("/big.strings"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray entry = "\"k\" = \"v\";\n";
    file.write(entry);
    file.write(QByteArray(StringsFile::maxInputBytes, ' '));
    file.close();
    EXPECT_FALSE(StringsFile::readFile(file.fileName()));

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(entry);
    file.close();
    EXPECT_EQ(StringsFile::readFile(file.fileName()), Strings({{"k", "v"}}));
}

TEST(StringsFile, ReadsOldStylePropertyLists)
{
    using Dictionary = PropertyValue::Dictionary;
    using Array = PropertyValue::Array;
    const struct {
        const char *name;
        QByteArray bytes;
        PropertyValue expected;
    } cases[] = {
        {"nested values",
         R"({ apps = ( "a b", c, ); folder = { path = "/x"; }; icon = <00ff 10>; empty = (); none = {}; })",
         Dictionary{{"apps", Array{"a b", "c"}},
                    {"folder", Dictionary{{"path", "/x"}}},
                    {"icon", QByteArray("\x00\xff\x10", 3)},
                    {"empty", Array{}},
                    {"none", Dictionary{}}}},
        {"a braceless dictionary", "// settings\nIgnoreApps = (Foo); theme = grey",
         Dictionary{{"IgnoreApps", Array{"Foo"}}, {"theme", "grey"}}},
        {"one array", "(1, \"two\")", Array{"1", "two"}},
        {"one string", "  \"text\"  /* only */ ", "text"},
        {"data", "<>", QByteArray()},
        {"empty text", " \n", Dictionary{}},
        {"UTF-16", utf16(QStringLiteral("{ k = (\"\u00e9\"); }"), QStringEncoder::Utf16BE),
         Dictionary{{"k", Array{"\u00e9"}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringsFile::readPropertyList(c.bytes), c.expected) << c.name;

    const QByteArray refused[] = {
        "{ a = b }",
        "{ a = b;",
        "( a b )",
        "( a, , )",
        "<0f0>",
        "<zz>",
        "{ a = <00 }",
        "a = b; c",
        "( a ) ( b )",
        "{ = b; }",
        "\"open",
        QByteArray(PropertyList::maxDepth + 2, '(') + QByteArray(PropertyList::maxDepth + 2, ')'),
        QByteArray(100000, '{'),
    };
    for (const QByteArray &bytes : refused)
        EXPECT_FALSE(StringsFile::readPropertyList(bytes)) << bytes.left(40).toStdString();
    EXPECT_TRUE(StringsFile::readPropertyList(QByteArray(PropertyList::maxDepth, '(')
                                              + QByteArray(PropertyList::maxDepth, ')')));
}
