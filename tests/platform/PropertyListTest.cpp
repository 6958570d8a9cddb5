#include "platform/PropertyList.h"

#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QStringEncoder>

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace quillmoss;

namespace {

using Kind = PropertyValue::Kind;
using Format = PropertyList::Format;

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int millisecond = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::UTC);
}

// Written by hand the way other apps' Info.plists are, so reading does not rely on our writer.
const char xmlFixture[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>com.example.Sample</string>
	<key>Integer</key>
	<integer>1</integer>
	<key>Negative</key>
	<integer>-42</integer>
	<key>Huge</key>
	<integer>18446744073709551615</integer>
	<key>Real</key>
	<real>1</real>
	<key>Boolean</key>
	<true/>
	<key>Text</key>
	<string>1</string>
	<key>Date</key>
	<date>2024-02-29T12:34:56Z</date>
	<key>Data</key>
	<data>AAEC/w==</data>
	<key>Escaped</key>
	<string>a &lt;&amp;&gt; b caf&#233;</string>
	<key>Empty</key>
	<array/>
</dict>
</plist>
)";

// Made with libplist's own writer, again independent of ours.
QByteArray binaryFixture()
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "Integer", plist_new_uint(1));
    plist_dict_set_item(root, "Negative", plist_new_uint(static_cast<uint64_t>(-42)));
    plist_dict_set_item(root, "Real", plist_new_real(1.0));
    plist_dict_set_item(root, "Boolean", plist_new_bool(0));
    // 2024-02-29T12:34:56.250Z and 2000-12-31T23:58:19.750Z, in seconds from 2001.
    plist_dict_set_item(root, "Date", plist_new_date(730902896, 250000));
    plist_dict_set_item(root, "Before2001", plist_new_date(-101, 750000));
    plist_dict_set_item(root, "Data", plist_new_data("\x00\x01\x02\xFF", 4));
    plist_dict_set_item(root, "Unicode", plist_new_string("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    plist_t uid = plist_new_uid(7);
    plist_dict_set_item(root, "Uid", uid);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    const QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

} // namespace

TEST(PropertyList, ReadsXmlKeepingKindsApart)
{
    const auto value = PropertyList::read(xmlFixture);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value("CFBundleIdentifier")->asString(), QStringLiteral("com.example.Sample"));
    EXPECT_EQ(value->value("Integer")->kind(), Kind::Integer);
    EXPECT_EQ(value->value("Integer")->asInteger(), 1);
    EXPECT_EQ(value->value("Negative")->asInteger(), -42);
    EXPECT_EQ(value->value("Huge")->asUnsignedInteger(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(value->value("Huge")->asInteger(), std::nullopt);
    EXPECT_EQ(value->value("Real")->kind(), Kind::Real);
    EXPECT_EQ(value->value("Real")->asReal(), 1.0);
    EXPECT_EQ(value->value("Boolean")->asBoolean(), true);
    EXPECT_EQ(value->value("Text")->kind(), Kind::String);
    EXPECT_EQ(value->value("Date")->asDate(), utc(2024, 2, 29, 12, 34, 56));
    EXPECT_EQ(value->value("Data")->asData(), QByteArray("\x00\x01\x02\xFF", 4));
    EXPECT_EQ(value->value("Escaped")->asString(), QString::fromUtf8("a <&> b café"));
    EXPECT_EQ(value->value("Empty")->asArray(), PropertyValue::Array{});
}

TEST(PropertyList, ReadsBinaryKeepingKindsAndFractionsOfSeconds)
{
    const auto value = PropertyList::read(binaryFixture());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value("Integer")->asInteger(), 1);
    EXPECT_EQ(value->value("Negative")->asInteger(), -42);
    EXPECT_EQ(value->value("Real")->kind(), Kind::Real);
    EXPECT_EQ(value->value("Boolean")->asBoolean(), false);
    EXPECT_EQ(value->value("Date")->asDate(), utc(2024, 2, 29, 12, 34, 56, 250));
    EXPECT_EQ(value->value("Before2001")->asDate(), utc(2000, 12, 31, 23, 58, 19, 750));
    EXPECT_EQ(value->value("Data")->asData(), QByteArray("\x00\x01\x02\xFF", 4));
    EXPECT_EQ(value->value("Unicode")->asString(), QString::fromUtf8("café 😀"));
    EXPECT_TRUE(*value->value("Uid") == PropertyValue(PropertyValue::Dictionary{{"CF$UID", 7}}));
}

TEST(PropertyList, RoundTripsXmlAndBinary)
{
    const PropertyValue value(PropertyValue::Dictionary{
        {"String", QString::fromUtf8("Ünïcödé 😀 <&>")},
        {"EmptyString", ""},
        {"Min", std::numeric_limits<int64_t>::min()},
        {"Max", std::numeric_limits<int64_t>::max()},
        {"UnsignedMax", std::numeric_limits<uint64_t>::max()},
        {"Zero", 0},
        {"Real", 0.1},
        {"Tiny", 5e-324},
        {"Large", -1.7976931348623157e308},
        {"True", true},
        {"False", false},
        {"Date", utc(2031, 7, 8, 9, 10, 11)},
        {"OldDate", utc(1990, 1, 2, 3, 4, 5)},
        {"Data", QByteArray("\x00\xFF", 2)},
        {"EmptyData", QByteArray()},
        {"Nested", PropertyValue::Array{PropertyValue::Dictionary{}, PropertyValue::Array{}, "x"}},
    });
    for (const auto format : {Format::Xml, Format::Binary}) {
        const auto bytes = PropertyList::write(value, format);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->startsWith("bplist00"), format == Format::Binary);
        const auto back = PropertyList::read(*bytes);
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == value) << bytes->toStdString();
    }
}

TEST(PropertyList, XmlKeepsWholeSecondsBinaryKeepsMilliseconds)
{
    const QDateTime date = utc(2019, 5, 6, 7, 8, 9, 123);
    const QDateTime before2001 = utc(1999, 5, 6, 7, 8, 9, 123);
    const auto readBack = [](const QDateTime &when, Format format) {
        return PropertyList::read(*PropertyList::write(PropertyValue(when), format))->asDate();
    };
    EXPECT_EQ(readBack(date, Format::Binary), date);
    EXPECT_EQ(readBack(before2001, Format::Binary), before2001);
    EXPECT_EQ(readBack(date, Format::Xml), utc(2019, 5, 6, 7, 8, 9));
}

TEST(PropertyList, WriteRefusesWhatCannotBeKept)
{
    PropertyValue deep(PropertyValue::Array{});
    for (int i = 0; i < PropertyList::maxDepth; ++i)
        deep = PropertyValue(PropertyValue::Array{deep});
    struct Case {
        const char *name;
        PropertyValue value;
    };
    const Case cases[] = {
        {"NUL in a string", PropertyValue(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"NUL in a key", PropertyValue(PropertyValue::Dictionary{{QString(QChar(0)), 1}})},
        {"invalid date", PropertyValue(QDateTime())},
        {"date past 2069", PropertyValue(utc(2070, 1, 1, 0, 0, 0))},
        {"date before 1932", PropertyValue(utc(1932, 1, 1, 0, 0, 0))},
        {"nesting too deep", deep},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(PropertyList::write(c.value, Format::Xml)) << c.name;
        EXPECT_FALSE(PropertyList::write(c.value, Format::Binary)) << c.name;
    }
}

TEST(PropertyList, ReadsUtf16AndMarkedXml)
{
    const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?>)"
                                       "<plist version=\"1.0\"><string>caf\u00e9</string></plist>");
    for (const auto encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE, QStringEncoder::Utf8}) {
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        const auto value = PropertyList::read(encoder.encode(xml));
        ASSERT_TRUE(value) << int(encoding);
        EXPECT_EQ(value->asString(), QString::fromUtf8("café"));
    }
}

TEST(PropertyList, ReadsXmlValuesExactlyAsWritten)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char *body;
        PropertyValue expected;
    } cases[] = {
        {"<integer>-9223372036854775808</integer>", PropertyValue(std::numeric_limits<int64_t>::min())},
        {"<integer>0x1F</integer>", PropertyValue(31)},
        {"<integer>010</integer>", PropertyValue(10)}, // decimal, not octal
        {"<integer> +5\n</integer>", PropertyValue(5)},
        {"<real>+infinity</real>", PropertyValue(infinity)},
        {"<real>-inf</real>", PropertyValue(-infinity)},
        {"<real>.5</real>", PropertyValue(0.5)},
        {"<real>4.9406564584124654e-324</real>", PropertyValue(5e-324)},
        {"<date>1932-12-14T00:00:00Z</date>", PropertyValue(utc(1932, 12, 14, 0, 0, 0))},
        {"<data>\n\tAAEC\n\t/w==\n\t</data>", PropertyValue(QByteArray("\x00\x01\x02\xFF", 4))},
        // Line ends, references, CDATA and the control characters other writers leave stay as written.
        {"<string>a\r\nb\rc</string>", PropertyValue("a\r\nb\rc")},
        {"<string>&#13;&lt;<![CDATA[<&>]]>&#x1F600;</string>", PropertyValue(QString::fromUtf8("\r<<&>😀"))},
        {"<string>\x01\x1f</string>", PropertyValue("\x01\x1f")},
        {"<string/>", PropertyValue("")},
        {"<false> </false>", PropertyValue(false)},
        {"<dict><key> k </key><string/></dict>", PropertyValue(PropertyValue::Dictionary{{" k ", ""}})},
    };
    for (const auto &c : cases) {
        const auto value = PropertyList::read(QByteArray("<plist version=\"1.0\">") + c.body + "</plist>");
        ASSERT_TRUE(value) << c.body;
        EXPECT_TRUE(*value == c.expected) << c.body;
    }
    const auto notANumber = PropertyList::read("<plist><real>nan</real></plist>");
    ASSERT_TRUE(notANumber);
    EXPECT_TRUE(std::isnan(*notANumber->asReal()));

    const auto latin1 = PropertyList::read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                           "<plist><string>caf\xe9</string></plist>");
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->asString(), QString::fromUtf8("café"));
}

TEST(PropertyList, ReadFileReadsWhatIsThereAndNothingElse)
{
    const QString path = test::testRoot() + QStringLiteral("/Info.plist");
    EXPECT_FALSE(PropertyList::readFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(binaryFixture());
    file.close();
    const auto value = PropertyList::readFile(path);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value("Integer")->asInteger(), 1);
}
