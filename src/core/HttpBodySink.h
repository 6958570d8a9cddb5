#pragma once

#include "core/HttpError.h"
#include "core/HttpHeaders.h"

#include <QByteArrayView>

#include <optional>

namespace quillmoss {

// Where a transfer puts the final response's body as it streams in. Answering an error from
// either call ends the transfer at once with that error.
class HttpBodySink
{
public:
    virtual ~HttpBodySink() = default;

    // Once, when the final response's status and headers are known (never for a redirect).
    virtual std::optional<HttpError> begin(int status, const HttpHeaders &headers) = 0;
    virtual std::optional<HttpError> write(QByteArrayView chunk) = 0;
};

} // namespace quillmoss
