#include "platform/HelperFrameReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmoss;

// Bytes from the other end of a helper connection, fed in two pieces split where the first byte
// says: every message read out must encode back to a frame that reads as the same message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype split = qsizetype(data[0]) % (bytes.size() + 1);
    HelperFrameReader reader;
    for (const QByteArray &piece : {bytes.first(split), bytes.sliced(split)}) {
        reader.append(piece);
        while (const std::optional<QJsonObject> message = reader.next()) {
            HelperFrameReader again;
            again.append(HelperFrameReader::encode(*message));
            if (again.next() != message) {
                std::fprintf(stderr, "fuzz_helper_frames: a message changes when framed again\n");
                std::abort();
            }
        }
    }
    return 0;
}
