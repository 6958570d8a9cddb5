#pragma once

#include "core/CancelToken.h"
#include "core/HttpHeaders.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

namespace quillmoss {

enum class HttpMethod { Get, Head, Post };

// One request as a caller describes it. Each caller states its own identity and limits;
// the defaults suit a small document fetched in the background.
struct HttpRequest {
    static constexpr qint64 defaultMaxBodyBytes = 64LL * 1024 * 1024;

    HttpMethod method = HttpMethod::Get;
    QUrl url;
    // Empty sends no User-Agent of ours; the transport's own default goes out instead.
    // When set, it wins over a User-Agent among the headers.
    QString userAgent = QStringLiteral("Quillmoss/1.0");
    HttpHeaders headers;
    // Sent with Post only.
    QByteArray body;
    QByteArray contentType;
    // No bytes moving for this long ends the request; zero waits forever.
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(60)};
    // Fewer body bytes than this in each stretch of idleTimeout end the request as idle too,
    // so a trickle that keeps the connection alive cannot hold it for hours. Zero: any byte
    // keeps it going.
    qint64 stallBytes = 0;
    // The whole exchange, redirects and body included, must end within this; zero = no limit.
    std::chrono::milliseconds totalTimeout{0};
    // A body growing past this ends the request while it streams, never after. For a
    // download it bounds the whole file, so a large download sets its own.
    qint64 maxBodyBytes = defaultMaxBodyBytes;
    int maxRedirects = 10;
    CancelToken cancel;
};

} // namespace quillmoss
