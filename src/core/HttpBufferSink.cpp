#include "core/HttpBufferSink.h"

#include "core/HttpHeaderParsing.h"

namespace quillmoss {

HttpBufferSink::HttpBufferSink(qint64 maxBytes, bool headersOnly)
    : m_maxBytes(maxBytes)
    , m_headersOnly(headersOnly)
{}

std::optional<HttpError> HttpBufferSink::begin(int, const HttpHeaders &headers)
{
    m_body.clear();
    // An announced length over the cap fails before a byte of the body is read.
    if (!m_headersOnly && declaredBodyLength(headers) > m_maxBytes)
        return HttpError::bodyTooLarge(m_maxBytes);
    return std::nullopt;
}

std::optional<HttpError> HttpBufferSink::write(QByteArrayView chunk)
{
    if (m_body.size() + chunk.size() > m_maxBytes)
        return HttpError::bodyTooLarge(m_maxBytes);
    m_body.append(chunk);
    return std::nullopt;
}

} // namespace quillmoss
