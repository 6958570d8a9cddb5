#pragma once

#include "core/HttpError.h"
#include "core/HttpHeaders.h"

#include <QUrl>

#include <functional>

namespace quillmoss {

// Bytes held in the destination file so far and the full size, -1 while unknown. Called on
// the caller's thread: once when a 2xx body begins, with the bytes already held (those of a
// partial file being continued, else 0), then as bytes are written.
using HttpProgress = std::function<void(qint64 received, qint64 total)>;

enum class DownloadStart {
    // From the first byte; an existing file is replaced once a 2xx answer arrives.
    Fresh,
    // Continue a partial destination file by asking for the rest of it.
    Resume,
};

struct HttpDownloadResult {
    int status = 0;
    QUrl finalUrl;
    HttpHeaders headers;
    // The file's size at the end. A non-2xx answer writes nothing: the file stays as it was.
    qint64 bytesOnDisk = 0;
    // The body was appended to the partial file rather than written from its start.
    bool resumed = false;
};

// A failed download keeps what it wrote so a later call can resume from there.
struct HttpDownloadError {
    HttpError error;
    qint64 bytesOnDisk = 0;
    // The answer that was being received, when one had come: its status (0 when none),
    // address after redirects and headers, which tell whether the kept bytes can be continued.
    int status = 0;
    QUrl finalUrl = {};
    HttpHeaders headers = {};
};

} // namespace quillmoss
