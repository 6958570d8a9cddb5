#pragma once

#include "core/CancelToken.h"
#include "core/HttpBodySink.h"
#include "core/HttpRequest.h"
#include "core/HttpResponse.h"
#include "core/Result.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkReply;

namespace quillmoss {

// Drives one network reply to its end: the whole-request limit, the stall floor, cancellation
// and the body handed to a sink as it streams in. Every abort we cause carries its reason, so an abort
// we did not cause can only be the transport's idle time-out.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of the reply. The sink must outlive the transfer.
    HttpTransfer(QNetworkReply *reply, const HttpRequest &request, HttpBodySink *sink);
    ~HttpTransfer() override;

    // Resumes once the reply has ended.
    QCoro::Task<void> wait();
    // After the end: the response without its body (the sink has that), or why there is none.
    Result<HttpResponse, HttpError> outcome() const;
    // After the end, failed or not: the status, address and headers that had arrived.
    const HttpResponse &answered() const { return m_response; }

signals:
    void ended();

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void onStallWindowEnded();
    bool isRedirectResponse() const;
    bool beginBody();
    std::optional<HttpError> drain();
    std::optional<HttpError> classifyEnd() const;
    void stop(HttpError reason);

    QPointer<QNetworkReply> m_reply;
    HttpBodySink *m_sink;
    QTimer m_deadline;
    QTimer m_stallWindow;
    qint64 m_stallBytes = 0;
    qint64 m_windowBytes = 0;
    std::unique_ptr<CancelHook> m_cancelHook;
    bool m_running = true;
    bool m_begun = false;
    std::optional<HttpError> m_error;
    HttpResponse m_response;
    QByteArray m_chunk;
};

} // namespace quillmoss
