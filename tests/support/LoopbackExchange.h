#pragma once

#include "core/HttpHeaders.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace quillmoss::test {

// A request as the loopback server received it.
struct LoopbackRequest {
    QByteArray method;
    // The request target as sent: path and query.
    QByteArray target;
    QString path;
    QByteArray query;
    HttpHeaders headers;
    QByteArray body;
};

// What the loopback server answers, and how it misbehaves while doing so.
struct LoopbackResponse {
    LoopbackResponse() = default;
    explicit LoopbackResponse(int status, QByteArray body = {})
        : status(status)
        , body(std::move(body))
    {}
    static LoopbackResponse redirect(const QUrl &location, int status = 302);

    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    // Nothing at all is sent for this long.
    std::chrono::milliseconds headerDelay{0};
    // The body goes out in pieces of this size with the delay between them; 0 = in one piece.
    qsizetype chunkSize = 0;
    std::chrono::milliseconds chunkDelay{0};
    // After this many body bytes nothing more is sent, and the connection stays open.
    qsizetype stallAfter = -1;
    // After this many body bytes the connection is closed.
    qsizetype dropAfter = -1;
    // "Range: bytes=N-" (or N-M) over the body answers 206 with Content-Range, or 416 past its end.
    // An If-Range that is not this answer's ETag or Last-Modified asks for the whole body.
    bool honourRange = false;
    // Without Content-Length the body ends where the connection does.
    bool sendLength = true;
    // A body made while it is sent, for sizes not worth holding: `streamBytes` bytes, or
    // without end when -1 (then sent chunked), each piece asked of `stream` as the client
    // takes the earlier ones. It replaces `body`; ranges, pacing, stalls and drops ignore it.
    std::function<QByteArray(qint64 offset, qsizetype size)> stream;
    qint64 streamBytes = -1;
};

} // namespace quillmoss::test
