#include "platform/PropertyList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmoss;

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_plist: %s\n", what);
        std::abort();
    }
}

// Values are compared through their XML text: libplist writes it deterministically, and there
// NaN equals NaN (as a value it equals nothing). Binary bytes are no measure: libplist's writer
// shares equal objects only sometimes.
QByteArray xmlOf(const PropertyValue &value)
{
    const auto xml = PropertyList::write(value, PropertyList::Format::Xml);
    require(xml.has_value(), "a value that was read cannot be written as XML");
    return *xml;
}

PropertyValue roundTrip(const PropertyValue &value, PropertyList::Format format)
{
    const auto written = PropertyList::write(value, format);
    require(written.has_value(), "a value that was read cannot be written");
    const auto reread = PropertyList::read(*written);
    require(reread.has_value(), "what was written cannot be read back");
    return *reread;
}

} // namespace

// Whatever parses must write in both formats and read back. Binary keeps everything; XML may
// lose what its format cannot hold (fractions of seconds) once, and nothing after that.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = PropertyList::read(bytes);
    if (!value)
        return 0;
    const QByteArray original = xmlOf(*value);
    require(xmlOf(roundTrip(*value, PropertyList::Format::Binary)) == original,
            "a binary round trip changes the value");
    const PropertyValue settled = roundTrip(*value, PropertyList::Format::Xml);
    require(xmlOf(roundTrip(settled, PropertyList::Format::Xml)) == xmlOf(settled), "an XML round trip keeps drifting");
    return 0;
}
