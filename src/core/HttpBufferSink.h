#pragma once

#include "core/HttpBodySink.h"

#include <QByteArray>

namespace quillmoss {

// Keeps the body in memory, never more than the cap.
class HttpBufferSink final : public HttpBodySink
{
public:
    // A response to HEAD announces a length it does not send, so the length is not checked.
    HttpBufferSink(qint64 maxBytes, bool headersOnly);

    std::optional<HttpError> begin(int status, const HttpHeaders &headers) override;
    std::optional<HttpError> write(QByteArrayView chunk) override;

    QByteArray takeBody() { return std::move(m_body); }

private:
    qint64 m_maxBytes;
    bool m_headersOnly;
    QByteArray m_body;
};

} // namespace quillmoss
