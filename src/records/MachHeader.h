#pragma once

#include <QByteArrayView>
#include <QSet>

#include <cstdint>

namespace quillmoss {

// The cputype field of a Mach-O header.
using CpuType = std::uint32_t;

inline constexpr CpuType cpuTypeArm64 = 0x0100000C;
inline constexpr CpuType cpuTypeX86_64 = 0x01000007;

// What a reader of an executable's header needs at most: a fat header of 15 entries of 32
// bytes fits many times over.
inline constexpr qsizetype machHeaderReadLimit = 4096;

// The CPU types named by the first bytes of an executable: every slice of a fat header (32- or
// 64-bit, at most 15 slices; entries past the bytes given are left out), or the one type of a
// thin little-endian header. Empty for anything else, big-endian thin headers included.
QSet<CpuType> machOCPUTypes(QByteArrayView bytes);

} // namespace quillmoss
