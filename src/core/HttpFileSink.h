#pragma once

#include "core/HttpBodySink.h"
#include "core/HttpDownload.h"

#include <QFile>
#include <QString>

namespace quillmoss {

// Streams a download's body into its destination file. With a partial file of `offset`
// bytes it appends only when the server answers with exactly the rest; a full answer
// rewrites the file from its start, and an answer that cannot continue the file (416, a
// range that starts elsewhere) asks the caller to start over. Non-2xx bodies are dropped.
class HttpFileSink final : public HttpBodySink
{
public:
    HttpFileSink(QString path, qint64 offset, qint64 maxBytes, HttpProgress progress);

    std::optional<HttpError> begin(int status, const HttpHeaders &headers) override;
    std::optional<HttpError> write(QByteArrayView chunk) override;

    // The answer could not continue the partial file; the download should start over.
    bool wantsRestart() const { return m_restart; }
    bool appended() const { return m_appending; }
    void close();

private:
    std::optional<HttpError> open(QIODevice::OpenMode mode);
    std::optional<HttpError> restart(const QString &why);

    QFile m_file;
    qint64 m_offset;
    qint64 m_maxBytes;
    HttpProgress m_progress;
    qint64 m_total = -1;
    // Bytes in the file, counting a partial file being continued.
    qint64 m_held = 0;
    bool m_discard = false;
    bool m_appending = false;
    bool m_restart = false;
};

} // namespace quillmoss
