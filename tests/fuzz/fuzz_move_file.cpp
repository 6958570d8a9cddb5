#include "move/MoveFile.h"

#include <cstdint>

using namespace quillmoss;

// A move file comes from another Mac: whatever it holds, reading it answers a document or
// why it is none, and a document read can be written again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const Result<MoveFile, DecodeError> file = MoveFile::decoded(bytes))
        (void)MoveFile::encoded(*file);
    return 0;
}
