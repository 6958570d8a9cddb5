#include "platform/StringsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmoss;

// Old-style property-list text from another program's settings: it reads or answers nothing,
// and every strings file it reads is the same dictionary of texts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = StringsFile::readPropertyList(bytes);
    const auto strings = StringsFile::read(bytes);
    // A strings file that begins with "<" or the binary magic is read as a property list.
    if (!strings || bytes.contains('<') || bytes.startsWith("bplist00"))
        return 0;
    PropertyValue::Dictionary expected;
    for (auto entry = strings->cbegin(); entry != strings->cend(); ++entry)
        expected.insert(entry.key(), entry.value());
    const auto dictionary = value ? value->asDictionary() : std::nullopt;
    if (!dictionary || *dictionary != expected) {
        std::fprintf(stderr, "fuzz_old_style_plist: a strings file reads otherwise as a property list\n");
        std::abort();
    }
    return 0;
}
