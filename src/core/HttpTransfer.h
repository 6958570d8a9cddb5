#pragma once

#include "core/CancelToken.h"
#include "core/HttpBodySink.h"
#include "core/HttpRequest.h"
#include "core/HttpResponse.h"
#include "core/Result.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkReply;

namespace quillmoss {

// Drives one network reply to its end: the whole-request limit, the stall floor, cancellation
// and the body handed to a sink as it streams in. A redirect ends the reply before its body, with
// the address it leads to once HttpRedirectGuard allows it; the caller sends the next request.
// Every abort we cause carries its reason, so an abort we did not cause can only be the
// transport's idle time-out.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of the reply. The sink must outlive the transfer. `requested` is the
    // address the caller first asked for, which a redirect is judged against.
    HttpTransfer(QNetworkReply *reply, const HttpRequest &request, HttpBodySink *sink, QUrl requested);
    ~HttpTransfer() override;

    // Resumes once the reply has ended.
    QCoro::Task<void> wait();
    // After the end: the response without its body (the sink has that), or why there is none.
    Result<HttpResponse, HttpError> outcome() const;
    // After the end, failed or not: the status, address and headers that had arrived.
    const HttpResponse &answered() const { return m_response; }
    // After the end: where an allowed redirect leads; nothing for any other end.
    std::optional<QUrl> redirect() const;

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
    void takeRedirect();
    bool judgeRedirect();
    void onTargetLookedUp(const QList<QHostAddress> &addresses);
    void finish();
    void stop(HttpError reason);

    QPointer<QNetworkReply> m_reply;
    // The address the caller asked for, which every redirect is judged against.
    QUrl m_requested;
    HttpBodySink *m_sink;
    QTimer m_deadline;
    QTimer m_stallWindow;
    qint64 m_stallBytes = 0;
    qint64 m_windowBytes = 0;
    std::unique_ptr<CancelHook> m_cancelHook;
    bool m_running = true;
    bool m_begun = false;
    std::optional<QUrl> m_redirect;
    // The lookup of the redirect target's name while it runs, else -1.
    int m_lookup = -1;
    std::optional<HttpError> m_error;
    HttpResponse m_response;
    QByteArray m_chunk;
};

} // namespace quillmoss
