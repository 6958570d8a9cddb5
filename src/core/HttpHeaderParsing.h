#pragma once

#include "core/HttpHeaders.h"

#include <QByteArrayView>

#include <optional>

namespace quillmoss {

// The body length a response announces, or -1 when it announces none that counts the bytes
// we will receive (no Content-Length, or an encoded body that is decoded on the way in).
qint64 declaredBodyLength(const HttpHeaders &headers);

// "Content-Range: bytes first-last/total"; total is -1 for "*".
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
    qint64 total = -1;
};
std::optional<ContentRange> parseContentRange(QByteArrayView value);

} // namespace quillmoss
