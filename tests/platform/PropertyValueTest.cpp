#include "platform/PropertyValue.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace quillmoss;

TEST(PropertyValue, AccessorsAnswerOnlyTheirOwnKind)
{
    const PropertyValue values[] = {
        PropertyValue("1"),
        PropertyValue(1),
        PropertyValue(1.0),
        PropertyValue(true),
        PropertyValue(QDateTime::fromSecsSinceEpoch(1, Qt::UTC)),
        PropertyValue(QByteArray("1")),
        PropertyValue(PropertyValue::Array{1}),
        PropertyValue(PropertyValue::Dictionary{{"1", 1}}),
    };
    for (const PropertyValue &value : values) {
        const auto kind = value.kind();
        EXPECT_EQ(value.asString().has_value(), kind == PropertyValue::Kind::String);
        EXPECT_EQ(value.asInteger().has_value(), kind == PropertyValue::Kind::Integer);
        EXPECT_EQ(value.asUnsignedInteger().has_value(), kind == PropertyValue::Kind::Integer);
        EXPECT_EQ(value.asReal().has_value(), kind == PropertyValue::Kind::Real);
        EXPECT_EQ(value.asBoolean().has_value(), kind == PropertyValue::Kind::Boolean);
        EXPECT_EQ(value.asDate().has_value(), kind == PropertyValue::Kind::Date);
        EXPECT_EQ(value.asData().has_value(), kind == PropertyValue::Kind::Data);
        EXPECT_EQ(value.asArray().has_value(), kind == PropertyValue::Kind::Array);
        EXPECT_EQ(value.asDictionary().has_value(), kind == PropertyValue::Kind::Dictionary);
        EXPECT_EQ(value.value(QStringLiteral("1")).has_value(), kind == PropertyValue::Kind::Dictionary);
    }
}

TEST(PropertyValue, IntegersCoverSignedAndUnsignedRanges)
{
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto uint64Max = std::numeric_limits<std::uint64_t>::max();

    EXPECT_EQ(PropertyValue(int64Min).asInteger(), int64Min);
    EXPECT_EQ(PropertyValue(int64Min).asUnsignedInteger(), std::nullopt);
    EXPECT_EQ(PropertyValue(int64Max).asUnsignedInteger(), std::uint64_t(int64Max));
    EXPECT_EQ(PropertyValue(uint64Max).asUnsignedInteger(), uint64Max);
    EXPECT_EQ(PropertyValue(uint64Max).asInteger(), std::nullopt);
    // The same 64 bits, different numbers.
    EXPECT_FALSE(PropertyValue(uint64Max) == PropertyValue(std::int64_t(-1)));
    EXPECT_TRUE(PropertyValue(7u) == PropertyValue(std::int64_t(7)));
}

TEST(PropertyValue, EqualityKeepsKindsApart)
{
    EXPECT_FALSE(PropertyValue(1) == PropertyValue(1.0));
    EXPECT_FALSE(PropertyValue(1) == PropertyValue(true));
    EXPECT_FALSE(PropertyValue("a") == PropertyValue(QByteArray("a")));
    EXPECT_FALSE(PropertyValue(std::nan("")) == PropertyValue(std::nan("")));
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    EXPECT_TRUE(PropertyValue(instant) == PropertyValue(instant.toOffsetFromUtc(3600)));
    EXPECT_EQ(PropertyValue(instant.toOffsetFromUtc(3600)).asDate()->timeSpec(), Qt::UTC);
    EXPECT_TRUE(PropertyValue(PropertyValue::Dictionary{{"a", PropertyValue::Array{1, "x"}}})
                == PropertyValue(PropertyValue::Dictionary{{"a", PropertyValue::Array{1, "x"}}}));
    EXPECT_FALSE(PropertyValue(PropertyValue::Array{1, 2}) == PropertyValue(PropertyValue::Array{2, 1}));
}

TEST(PropertyValue, DictionaryLookupAnswersAbsentForMissingKeys)
{
    const PropertyValue dictionary(PropertyValue::Dictionary{{"CFBundleName", "Sample"}, {"Count", 3}});
    EXPECT_EQ(dictionary.value(QStringLiteral("CFBundleName"))->asString(), QStringLiteral("Sample"));
    EXPECT_FALSE(dictionary.value(QStringLiteral("Missing")));
    EXPECT_EQ(dictionary.value(QStringLiteral("Count"))->asString(), std::nullopt);
}
