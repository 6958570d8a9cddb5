#include "core/HttpFileSink.h"

#include "core/HttpHeaderParsing.h"

namespace quillmoss {

HttpFileSink::HttpFileSink(QString path, qint64 offset, qint64 maxBytes, HttpProgress progress)
    : m_file(std::move(path))
    , m_offset(offset)
    , m_maxBytes(maxBytes)
    , m_progress(std::move(progress))
{}

std::optional<HttpError> HttpFileSink::begin(int status, const HttpHeaders &headers)
{
    if (status < 200 || status > 299) {
        // An error page must not land in the file, least of all on top of a partial download.
        m_discard = true;
        return m_offset > 0 && status == 416 ? restart(QStringLiteral("The server refused the range.")) : std::nullopt;
    }

    qint64 start = 0;
    if (status == 206) {
        const auto range = parseContentRange(headers.value("Content-Range"));
        if (!range || range->first != m_offset)
            return restart(QStringLiteral("The server sent a different range than asked for."));
        start = range->first;
        m_total = range->total;
    } else {
        m_total = declaredBodyLength(headers);
    }

    if (m_total > m_maxBytes)
        return HttpError::bodyTooLarge(m_maxBytes);

    m_appending = start > 0;
    m_held = start;
    if (auto error = open(m_appending ? QIODevice::Append : QIODevice::Truncate))
        return error;
    if (m_progress)
        m_progress(m_held, m_total);
    return std::nullopt;
}

std::optional<HttpError> HttpFileSink::write(QByteArrayView chunk)
{
    if (m_discard || chunk.isEmpty())
        return std::nullopt;
    if (m_held + chunk.size() > m_maxBytes)
        return HttpError::bodyTooLarge(m_maxBytes);
    if (m_file.write(chunk.data(), chunk.size()) != chunk.size())
        return HttpError::file(m_file.errorString());
    m_held += chunk.size();
    if (m_progress)
        m_progress(m_held, m_total);
    return std::nullopt;
}

void HttpFileSink::close()
{
    m_file.close();
}

std::optional<HttpError> HttpFileSink::open(QIODevice::OpenMode mode)
{
    if (!m_file.open(QIODevice::WriteOnly | mode))
        return HttpError::file(QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
    return std::nullopt;
}

std::optional<HttpError> HttpFileSink::restart(const QString &why)
{
    m_restart = true;
    return HttpError::transport(why);
}

} // namespace quillmoss
