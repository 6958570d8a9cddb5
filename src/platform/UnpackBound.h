#pragma once

#include <QtGlobal>

namespace quillmoss {

// A download or a kept copy of an app packs its files a few times smaller; deflate cannot
// pack more than about a thousand times, and a sparse entry or a zero-fill run packs without
// limit. What unpacks to more than this many times its packed size (and more than
// unpackFloorBytes, which leaves room for small archives of text) is no app, whatever it holds.
inline constexpr qint64 unpackExpansionLimit = 200;
inline constexpr qint64 unpackFloorBytes = 32LL * 1024 * 1024;

// The most an archive or disk image of `packedBytes` may unpack to.
constexpr qint64 unpackBoundFor(qint64 packedBytes)
{
    return packedBytes > unpackFloorBytes / unpackExpansionLimit ? packedBytes * unpackExpansionLimit
                                                                 : unpackFloorBytes;
}

} // namespace quillmoss
