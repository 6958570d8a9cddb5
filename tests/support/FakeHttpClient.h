#pragma once

#include "core/HttpClient.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quillmoss::test {

// A canned answer of the fake client.
struct FakeHttpResponse {
    FakeHttpResponse() = default;
    explicit FakeHttpResponse(int status, QByteArray body = {}, std::chrono::milliseconds delay = {});
    static FakeHttpResponse failure(HttpError error, std::chrono::milliseconds delay = {});

    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    // Waited on a real timer before answering; cancellation ends the wait.
    std::chrono::milliseconds delay{0};
    // Answered instead of a response: a transport failure, a time-out...
    std::optional<HttpError> error;
};

// An HttpClient for unit tests of the code that uses one: answers from a route table and
// records every request. Routes match the method and exact URL, then the exact URL for any
// method, then the longest URL prefix; an unrouted request fails as a transport error.
class FakeHttpClient final : public HttpClient
{
public:
    void route(const QUrl &url, FakeHttpResponse response);
    void route(HttpMethod method, const QUrl &url, FakeHttpResponse response);
    void routePrefix(const QString &urlPrefix, FakeHttpResponse response);

    QCoro::Task<Result<HttpResponse, HttpError>> fetch(HttpRequest request) override;
    // Writes the canned body of a 2xx answer over the destination file, resuming or not, as a
    // server that ignores Range would.
    QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>>
    download(HttpRequest request, QString destinationPath, HttpProgress progress = {},
             DownloadStart start = DownloadStart::Fresh) override;

    // Every request in the order it was made, downloads included.
    const QList<HttpRequest> &requests() const { return m_requests; }
    int inFlight() const { return m_inFlight; }
    int highestInFlight() const { return m_highestInFlight; }

private:
    struct Route {
        std::optional<HttpMethod> method;
        QString url;
        bool prefix = false;
        FakeHttpResponse response;
    };
    std::optional<FakeHttpResponse> find(const HttpRequest &request) const;
    QCoro::Task<Result<HttpResponse, HttpError>> answer(HttpRequest request);

    QList<Route> m_routes;
    QList<HttpRequest> m_requests;
    int m_inFlight = 0;
    int m_highestInFlight = 0;
};

} // namespace quillmoss::test
