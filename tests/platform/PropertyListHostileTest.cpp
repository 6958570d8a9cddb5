#include "core/XmlGuard.h"
#include "platform/BinaryPlistCheck.h"
#include "platform/PropertyList.h"
#include "platform/StringsFile.h"
#include "support/TestEnvironment.h"
#include "support/ThreadCpuTime.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace quillmoss;

namespace {

// The fields at the end of a binary property list that say where everything is.
struct Trailer {
    int offsetSize = 2;
    int referenceSize = 2;
    uint64_t objectCount = 0;
    uint64_t topObject = 0;
    uint64_t offsetTableOffset = 0;
};

void appendBigEndian(QByteArray &out, uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Lays objects out as a binary property list; `tweak` may then spoil the trailer.
QByteArray assemble(const QList<QByteArray> &objects, const std::function<void(Trailer &)> &tweak = {})
{
    QByteArray out("bplist00");
    QList<uint64_t> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(uint64_t(out.size()));
        out += object;
    }
    Trailer trailer;
    trailer.objectCount = uint64_t(objects.size());
    trailer.offsetTableOffset = uint64_t(out.size());
    for (const uint64_t offset : offsets)
        appendBigEndian(out, offset, trailer.offsetSize);
    if (tweak)
        tweak(trailer);
    out += QByteArray(6, '\0');
    out += char(trailer.offsetSize);
    out += char(trailer.referenceSize);
    appendBigEndian(out, trailer.objectCount, 8);
    appendBigEndian(out, trailer.topObject, 8);
    appendBigEndian(out, trailer.offsetTableOffset, 8);
    return out;
}

// `count` is the number of items, or of key-value pairs in a dictionary.
QByteArray container(char kind, qsizetype count, const QList<uint64_t> &references)
{
    QByteArray out;
    if (count < 15) {
        out += char(kind | char(count));
    } else {
        out += char(kind | 0x0F);
        out += char(0x11);
        appendBigEndian(out, uint64_t(count), 2);
    }
    for (const uint64_t reference : references)
        appendBigEndian(out, reference, 2);
    return out;
}

QByteArray array(const QList<uint64_t> &references)
{
    return container(char(0xA0), references.size(), references);
}

// Keys first, then values, as the format lays them out.
QByteArray dictionary(const QList<uint64_t> &keys, const QList<uint64_t> &values)
{
    return container(char(0xD0), keys.size(), keys + values);
}

QByteArray ascii(const QByteArray &text)
{
    return char(0x50 | text.size()) + text;
}

QByteArray data(qsizetype size)
{
    return QByteArray("\x4F\x11", 2) + QByteArray::fromHex(QByteArray::number(quint16(size), 16).rightJustified(4, '0'))
           + QByteArray(size, 'd');
}

QByteArray date(double seconds)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    QByteArray out("\x33");
    appendBigEndian(out, bits, 8);
    return out;
}

// Array i holds object i + 1 (twice when `twice`), down to a string at the bottom.
QList<QByteArray> chain(int levels, bool twice)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.append(twice ? array({uint64_t(i + 1), uint64_t(i + 1)}) : array({uint64_t(i + 1)}));
    objects.append(ascii("x"));
    return objects;
}

QByteArray xmlNesting(int levels)
{
    return "<plist>" + QByteArray("<array>").repeated(levels) + "<true/>" + QByteArray("</array>").repeated(levels)
           + "</plist>";
}

QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

QByteArray attributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out;
}

// A 16-byte integer: the high eight bytes, then the low eight.
QByteArray wideInteger(uint64_t high, uint64_t low)
{
    QByteArray out("\x14");
    appendBigEndian(out, high, 8);
    appendBigEndian(out, low, 8);
    return out;
}

// Processor time far beyond what any of these reads takes when it grows linearly (even under
// sanitizers), far short of the stalls the inputs caused when it did not (half a minute and
// more in a release build).
constexpr qint64 stallMilliseconds = 10'000;

} // namespace

TEST(PropertyListHostile, RefusesMalformedBinaryStructure)
{
    const QByteArray valid = assemble({array({1}), ascii("ok")});
    ASSERT_TRUE(PropertyList::read(valid));
    QByteArray offsetIntoHeader = valid;
    offsetIntoHeader[valid.size() - 32 - 3] = 2; // the first object's offset, low byte

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"object refers to itself", assemble({array({0})})},
        {"two objects refer to each other", assemble({array({1}), array({0})})},
        {"cycle through a dictionary value", assemble({dictionary({1}, {0}), ascii("k")})},
        {"object count far beyond the file", assemble({ascii("x")}, [](Trailer &t) { t.objectCount = 1ull << 40; })},
        {"top object out of range", assemble({ascii("x")}, [](Trailer &t) { t.topObject = 1; })},
        {"offset table past the end", assemble({ascii("x")}, [](Trailer &t) { t.offsetTableOffset = 1ull << 62; })},
        {"offset size zero", assemble({ascii("x")}, [](Trailer &t) { t.offsetSize = 0; })},
        {"reference size nine", assemble({array({0})}, [](Trailer &t) { t.referenceSize = 9; })},
        {"offset into the header", offsetIntoHeader},
        {"reference out of range", assemble({array({5}), ascii("x")})},
        {"string longer than the file", assemble({QByteArray("\x5F\x10\xFF"
                                                             "abc",
                                                             6)})},
        {"count in an eight-byte integer", assemble({QByteArray("\xAF\x13\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10)})},
        {"string with a NUL inside", assemble({QByteArray("\x53"
                                                          "a\0b",
                                                          4)})},
        {"UTF-16 string with a NUL inside", assemble({QByteArray("\x62\x00\x61\x00\x00", 5)})},
        {"dictionary key that is not a string", assemble({dictionary({1}, {1}), QByteArray("\x10\x01", 2)})},
        {"date far outside 32-bit seconds", assemble({date(1e300)})},
        {"date that is not a number", assemble({date(std::numeric_limits<double>::quiet_NaN())})},
        {"null object", assemble({QByteArray(1, '\0')})},
        {"set", assemble({QByteArray("\xC1\x00\x01", 3), ascii("x")})},
        {"only a magic", "bplist00"},
        {"magic and garbage", "bplist00" + QByteArray(64, '\xFF')},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(PropertyList::read(c.bytes)) << c.name;
}

TEST(PropertyListHostile, RefusesEveryTruncationOfABinaryPlist)
{
    const auto bytes = PropertyList::write(
        PropertyValue(PropertyValue::Dictionary{{"CFBundleName", "Sample"}, {"List", PropertyValue::Array{1, 2.5}}}),
        PropertyList::Format::Binary);
    ASSERT_TRUE(bytes);
    for (qsizetype length = 0; length < bytes->size(); ++length)
        EXPECT_FALSE(PropertyList::read(bytes->left(length))) << length;
}

TEST(PropertyListHostile, BoundsWhatSharedObjectsUnfoldInto)
{
    // Each level holds the next one twice: tiny on disk, 2^40 values once unfolded.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(PropertyList::read(assemble(chain(40, true))));
    EXPECT_LT(timer.elapsed(), 1000);

    // Few values, but one 1000-byte data object reached 2^17 times is 131 MB unfolded.
    QList<QByteArray> bytesBomb = chain(17, true);
    bytesBomb.last() = data(1000);
    EXPECT_FALSE(PropertyList::read(assemble(bytesBomb)));

    // Sharing itself is fine (keyed archives share strings all the time).
    const auto shared = PropertyList::read(assemble(chain(3, true)));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->asArray()->size(), 2);
}

TEST(PropertyListHostile, LimitsNesting)
{
    const int limit = PropertyList::maxDepth;
    EXPECT_TRUE(PropertyList::read(assemble(chain(limit, false))));
    EXPECT_FALSE(PropertyList::read(assemble(chain(limit + 1, false))));
    EXPECT_TRUE(PropertyList::read(xmlNesting(limit)));
    EXPECT_FALSE(PropertyList::read(xmlNesting(limit + 1)));
    // Deep enough to overflow the stack of libplist's recursive XML parser.
    EXPECT_FALSE(PropertyList::read(xmlNesting(200'000)));
}

TEST(PropertyListHostile, CountsNestingThroughSharedObjects)
{
    // A subtree 6 deep, first reached just below the top and then again through `wrappers`
    // more levels: the second path counts even though the subtree was already walked.
    const auto sharedSubtree = [](int wrappers) {
        const QList<QByteArray> subtree = chain(6, false);
        QList<QByteArray> objects{array({1, uint64_t(1 + subtree.size())})};
        for (qsizetype i = 0; i < subtree.size() - 1; ++i)
            objects.append(array({uint64_t(i + 2)}));
        objects.append(subtree.last());
        for (int i = 0; i < wrappers; ++i)
            objects.append(array({i + 1 < wrappers ? uint64_t(objects.size() + 1) : 1u}));
        return assemble(objects);
    };
    const BinaryPlistLimits limits{10, 1000, 1000};
    EXPECT_TRUE(binaryPlistIsWithinLimits(sharedSubtree(3), limits));
    EXPECT_FALSE(binaryPlistIsWithinLimits(sharedSubtree(4), limits));
}

TEST(PropertyListHostile, RefusesBadXmlAndOversizedInput)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "hello"},
        {"unclosed element", "<plist><dict><key>a</key><string>b</string></plist>"},
        {"no value", "<plist></plist>"},
        {"NUL in a string", QByteArray("<plist><string>a\0b</string></plist>", 36)},
        {"entity declared in the document", R"(<!DOCTYPE plist [<!ENTITY e "x">]><plist><string>&e;</string></plist>)"},
        {"unknown element", "<plist><thing/></plist>"},
        {"oversized", "<plist><string>" + QByteArray(PropertyList::maxInputBytes, 'a') + "</string></plist>"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(PropertyList::read(c.bytes)) << c.name;
}

TEST(PropertyListHostile, FileReadersRefuseWhatIsNoRegularFile)
{
    // A FIFO planted where a bundle's Info.plist or strings file belongs must not block the
    // reader, and a folder is no property list either.
    const QString folder = quillmoss::test::testRoot();
    const QString fifo = folder + QStringLiteral("/Info.plist");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(quillmoss::PropertyList::readFile(fifo), std::nullopt);
    EXPECT_EQ(quillmoss::StringsFile::readFile(fifo), std::nullopt);
    EXPECT_EQ(quillmoss::PropertyList::readFile(folder), std::nullopt);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(PropertyListHostile, RefusesXmlValuesThatWouldNotReadAsWritten)
{
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray loneSurrogate =
        utf16.encode(QStringLiteral("<plist><string>a") + QChar(0xD800) + QStringLiteral("</string></plist>"));
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"integer beyond 64 bits", xmlPlist("<integer>18446744073709551616</integer>")},
        {"integer below the least 64-bit one", xmlPlist("<integer>-9223372036854775809</integer>")},
        {"hexadecimal integer beyond 64 bits", xmlPlist("<integer>0x10000000000000000</integer>")},
        {"integer followed by text", xmlPlist("<integer>12abc</integer>")},
        {"empty integer", xmlPlist("<integer></integer>")},
        {"real that is no number", xmlPlist("<real>abc</real>")},
        {"real followed by text", xmlPlist("<real>1.5x</real>")},
        {"real beyond a double", xmlPlist("<real>1e999</real>")},
        {"real below a double's least", xmlPlist("<real>1e-400</real>")},
        {"date that does not exist", xmlPlist("<date>2024-02-30T00:00:00Z</date>")},
        {"hour 25", xmlPlist("<date>2024-02-01T25:00:00Z</date>")},
        {"date without its zone", xmlPlist("<date>2024-02-01T10:00:00</date>")},
        {"date with a fraction", xmlPlist("<date>2024-02-01T10:00:00.5Z</date>")},
        {"date in another zone", xmlPlist("<date>2024-02-01T10:00:00+02:00</date>")},
        {"day without a time", xmlPlist("<date>2024-02-01</date>")},
        {"date the writer could not keep", xmlPlist("<date>2100-01-01T00:00:00Z</date>")},
        {"data that is not base64", xmlPlist("<data>!!!!</data>")},
        {"data without its padding", xmlPlist("<data>AAE</data>")},
        {"two keys in a row", xmlPlist("<dict><key>a</key><key>b</key><string>x</string></dict>")},
        {"value without a key", xmlPlist("<dict><string>x</string></dict>")},
        {"key without a value", xmlPlist("<dict><key>a</key></dict>")},
        {"value before its key", xmlPlist("<dict><string>x</string><key>a</key></dict>")},
        {"repeated key", xmlPlist("<dict><key>a</key><string>x</string><key>a</key><string>y</string></dict>")},
        {"key in an array", xmlPlist("<array><key>a</key></array>")},
        {"key as the value", xmlPlist("<key>a</key>")},
        {"second value in plist", xmlPlist("<string>a</string><string>b</string>")},
        {"second root element", xmlPlist("<true/>") + "<plist><true/></plist>"},
        {"plist inside plist", xmlPlist("<plist><true/></plist>")},
        {"text in a boolean", xmlPlist("<true>x</true>")},
        {"element in a string", xmlPlist("<string>a<b/>c</string>")},
        {"comment in a string", xmlPlist("<string>a<!-- c -->b</string>")},
        {"element in an integer", xmlPlist("<integer><integer>1</integer></integer>")},
        {"text between values", xmlPlist("<array>junk<true/></array>")},
        {"entity nobody declared", xmlPlist("<string>&foo;</string>")},
        {"bytes that are not UTF-8", xmlPlist("<string>\xff\xfe</string>")},
        {"lone surrogate", loneSurrogate},
        {"too many attributes", "<plist" + attributes(XmlGuard::maxAttributesPerElement + 1) + "><true/></plist>"},
        {"attribute declarations", "<!DOCTYPE plist [<!ATTLIST plist a CDATA #IMPLIED>]><plist><true/></plist>"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(PropertyList::read(c.bytes)) << c.name;
}

TEST(PropertyListHostile, RefusesBinaryValuesThatWouldNotReadAsWritten)
{
    constexpr uint64_t allOnes = ~uint64_t(0);
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<PropertyValue> expected; // nothing: refused
    };
    const Case cases[] = {
        {"16-byte integer beyond 64 bits", assemble({wideInteger(1, 5)}), std::nullopt},
        {"negative 16-byte integer", assemble({wideInteger(allOnes, allOnes - 1)}), std::nullopt},
        {"16-byte integer above INT64_MAX", assemble({wideInteger(0, allOnes)}), PropertyValue(allOnes)},
        {"ASCII string with a Latin-1 byte", assemble({QByteArray("\x51\xe9", 2)}), std::nullopt},
        {"ASCII string holding UTF-8", assemble({QByteArray("\x52\xc3\xa9", 3)}), std::nullopt},
        {"lone high surrogate", assemble({QByteArray("\x61\xd8\x00", 3)}), std::nullopt},
        {"lone low surrogate", assemble({QByteArray("\x61\xdc\x00", 3)}), std::nullopt},
        {"high surrogate before a letter", assemble({QByteArray("\x62\xd8\x00\x00\x41", 5)}), std::nullopt},
        {"surrogate pair", assemble({QByteArray("\x62\xd8\x3d\xde\x00", 5)}), PropertyValue(QString::fromUtf8("😀"))},
        {"date within the second before 2001", assemble({date(-0.5)}), std::nullopt},
        {"date a second and a quarter before 2001", assemble({date(-1.25)}),
         PropertyValue(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 58, 750), Qt::UTC))},
        {"repeated key", assemble({dictionary({1, 1}, {2, 3}), ascii("a"), ascii("x"), ascii("y")}), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto value = PropertyList::read(c.bytes);
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.name;
        if (value) {
            EXPECT_TRUE(*value == *c.expected) << c.name;
        }
    }
}

TEST(PropertyListHostile, ReadsLargeInputsWithoutStalling)
{
    constexpr int count = 100'000;
    // Dictionaries are read the same way; this many keeps the test quick under sanitizers, and
    // the benchmark measures them at 100,000.
    constexpr int entries = 20'000;
    // 100,000 one-byte references to one shared object, as libplist's writer lays them out.
    const auto sharedItems = PropertyList::write(PropertyValue(PropertyValue::Array(count, PropertyValue(true))),
                                                 PropertyList::Format::Binary);
    PropertyValue::Dictionary keyed;
    QByteArray xmlEntries;
    for (int i = 0; i < entries; ++i) {
        keyed.insert(QString::number(i), PropertyValue(i));
        xmlEntries += "<key>" + QByteArray::number(i) + "</key><integer>" + QByteArray::number(i) + "</integer>";
    }
    const auto binaryEntries = PropertyList::write(PropertyValue(keyed), PropertyList::Format::Binary);
    ASSERT_TRUE(sharedItems && binaryEntries);
    ASSERT_LT(sharedItems->size(), count + 100);

    struct Case {
        const char *name;
        QByteArray bytes;
        qsizetype size; // items or entries read; -1: refused
    };
    const Case cases[] = {
        {"binary array of shared items", *sharedItems, count},
        {"binary dictionary", *binaryEntries, entries},
        {"XML array", xmlPlist("<array>" + QByteArray("<true/>").repeated(count) + "</array>"), count},
        {"XML dictionary", xmlPlist("<dict>" + xmlEntries + "</dict>"), entries},
        {"element with 200,000 attributes", "<plist" + attributes(2 * count) + "><true/></plist>", -1},
    };
    for (const Case &c : cases) {
        const qint64 started = test::threadCpuMilliseconds();
        const auto value = PropertyList::read(c.bytes);
        EXPECT_LT(test::threadCpuMilliseconds() - started, stallMilliseconds) << c.name;
        if (c.size < 0) {
            EXPECT_FALSE(value) << c.name;
            continue;
        }
        ASSERT_TRUE(value) << c.name;
        const qsizetype size = value->asArray() ? value->asArray()->size() : value->asDictionary()->size();
        EXPECT_EQ(size, c.size) << c.name;
    }
}
