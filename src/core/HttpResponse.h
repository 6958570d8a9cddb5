#pragma once

#include "core/HttpHeaders.h"

#include <QByteArray>
#include <QUrl>

namespace quillmoss {

// What the server answered, whatever the status.
struct HttpResponse {
    int status = 0;
    // After redirects.
    QUrl finalUrl;
    HttpHeaders headers;
    // Empty for Head.
    QByteArray body;
};

} // namespace quillmoss
