#pragma once

#include <QByteArray>

namespace quillmoss {

struct BinaryPlistLimits {
    int maxDepth = 0;
    qsizetype maxValues = 0;
    qsizetype maxUnfoldedBytes = 0;
};

// Walks the object graph of a binary property list without building it and answers whether it
// is well-formed enough to hand to libplist: the trailer and offset table within the file,
// every object and reference in range, dictionary keys that are strings, no cycles, nesting and
// the values and string bytes it unfolds into (objects referenced from many places count each
// time) within the limits, and no value libplist would read as something else (an integer
// beyond 64 bits, an ASCII string with other bytes, a UTF-16 string with a lone surrogate, a
// date it cannot keep). libplist's own parser trusts all of this.
bool binaryPlistIsWithinLimits(const QByteArray &bytes, const BinaryPlistLimits &limits);

} // namespace quillmoss
