#pragma once

#include "core/HttpDownload.h"
#include "core/HttpError.h"
#include "core/HttpRequest.h"
#include "core/HttpResponse.h"
#include "core/Result.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace quillmoss {

// The program's one way to talk HTTP. Used from the main thread; any number of requests may
// be in flight at once. The client must outlive the requests it runs.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    virtual ~HttpClient() = default;

    // The whole body in memory, up to the request's cap.
    virtual QCoro::Task<Result<HttpResponse, HttpError>> fetch(HttpRequest request) = 0;

    // The body streamed into `destinationPath` as it arrives; only a 2xx answer touches the
    // file. Resuming sends "Range: bytes=N-" for a partial file of N bytes and appends when
    // the server answers with that range; any other answer rewrites the file from its start.
    virtual QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
    download(HttpRequest request, QString destinationPath, HttpProgress progress = {},
             DownloadStart start = DownloadStart::Fresh) = 0;

    // Opens a connection to the URL's server ahead of a request that will soon go there, so
    // the request finds it ready. A hint only: a transport may ignore it, and its failure
    // shows nowhere but in the request that follows.
    virtual void preconnect(const QUrl &) {}

    static bool isSupportedScheme(const QUrl &url);
};

} // namespace quillmoss
