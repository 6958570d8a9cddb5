#include "platform/PropertyList.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

PropertyValue sampleDictionary()
{
    return PropertyValue::Dictionary{
        {"CFBundleIdentifier", "com.example.Sample"},
        {"Count", 42},
        {"Negative", -7},
        {"Ratio", 1.5},
        {"Enabled", true},
        {"Created", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC)},
        {"Blob", QByteArray("\x00\x01\xFF", 3)},
        {"List", PropertyValue::Array{"a", 1, false}},
    };
}

} // namespace

TEST(PropertyList, RoundTripsXmlAndBinary)
{
    const PropertyValue value = sampleDictionary();
    for (const auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const auto bytes = PropertyList::write(value, format);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->startsWith("bplist00"), format == PropertyList::Format::Binary);
        const auto back = PropertyList::read(*bytes);
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == value);
    }
}
