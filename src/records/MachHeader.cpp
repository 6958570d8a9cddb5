#include "records/MachHeader.h"

namespace quillmoss {

namespace {

constexpr std::uint32_t fatMagic = 0xCAFEBABE;
constexpr std::uint32_t fatMagic64 = 0xCAFEBABF;
constexpr std::uint32_t thinMagicSwapped = 0xCEFAEDFE;
constexpr std::uint32_t thinMagic64Swapped = 0xCFFAEDFE;
// A fat header naming this many slices or more is taken as garbage, not as a real binary.
constexpr std::uint32_t fatArchitectureLimit = 16;

std::uint32_t bigEndianAt(QByteArrayView bytes, qsizetype offset)
{
    const auto byte = [&](qsizetype i) { return std::uint32_t(std::uint8_t(bytes[offset + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint32_t littleEndianAt(QByteArrayView bytes, qsizetype offset)
{
    const auto byte = [&](qsizetype i) { return std::uint32_t(std::uint8_t(bytes[offset + i])); };
    return byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

} // namespace

QSet<CpuType> machOCPUTypes(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size < 4)
        return {};
    const std::uint32_t magic = bigEndianAt(bytes, 0);
    if (magic == fatMagic || magic == fatMagic64) {
        if (size < 8)
            return {};
        const std::uint32_t count = bigEndianAt(bytes, 4);
        if (count == 0 || count >= fatArchitectureLimit)
            return {};
        const qsizetype entrySize = magic == fatMagic ? 20 : 32;
        QSet<CpuType> types;
        for (std::uint32_t i = 0; i < count; ++i) {
            const qsizetype offset = 8 + qsizetype(i) * entrySize;
            if (offset + 4 <= size)
                types.insert(bigEndianAt(bytes, offset));
        }
        return types;
    }
    if (magic == thinMagicSwapped || magic == thinMagic64Swapped) {
        if (size < 8)
            return {};
        return {littleEndianAt(bytes, 4)};
    }
    return {};
}

} // namespace quillmoss
