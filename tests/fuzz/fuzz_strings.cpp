#include "platform/StringsFile.h"

#include <QStringEncoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmoss;

namespace {

QString quoted(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

} // namespace

// Whatever parses is written out again as a strings file (quoted, escaped, UTF-16 with a mark)
// and must read back as the same entries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto strings = StringsFile::read(bytes);
    if (!strings)
        return 0;
    QString text;
    for (auto entry = strings->cbegin(); entry != strings->cend(); ++entry)
        text += quoted(entry.key()) + QStringLiteral(" = ") + quoted(entry.value()) + QStringLiteral(";\n");
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const auto reread = StringsFile::read(encoder.encode(text));
    if (reread != strings) {
        std::fprintf(stderr, "fuzz_strings: entries change when written and read again\n");
        std::abort();
    }
    return 0;
}
