#pragma once

#include "core/UrlError.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// Why a request produced no response. A response with any HTTP status, 404 included, is not
// an error: the caller decides what a status means to it.
struct HttpError {
    enum class Kind {
        Cancelled,
        TimedOut,
        BodyTooLarge,
        // A redirect to plain http; nothing is sent to the http address.
        InsecureRedirect,
        // A redirect to another scheme (a local file among them), or to a loopback, link-local
        // or private address on a host the request did not name; nothing is sent there.
        RefusedRedirect,
        // Neither https nor http; refused before anything is sent.
        UnsupportedScheme,
        // The destination file of a download could not be written.
        File,
        // DNS, refused connection, TLS failure, connection lost, too many redirects...
        Transport,
    };

    Kind kind = Kind::Transport;
    // For TimedOut: true when no bytes moved for the idle time-out, false when the whole
    // request outran its limit.
    bool idle = false;
    // What went wrong, in the words of the layer that saw it; for logs and details.
    QString message;
    // The address concerned: the refused redirect target, the unsupported URL.
    QUrl url;
    // For TimedOut and Transport: what kind of loading failure it was.
    UrlError::Code code = UrlError::Code::other;

    static HttpError cancelled();
    static HttpError timedOut(bool idle);
    static HttpError bodyTooLarge(qint64 limit);
    static HttpError insecureRedirect(const QUrl &target);
    static HttpError refusedRedirect(const QUrl &target, const QString &why);
    static HttpError unsupportedScheme(const QUrl &url);
    static HttpError file(const QString &message);
    static HttpError transport(const QString &message, UrlError::Code code = UrlError::Code::other);

    // The failure as a URL-loading error, for the tests that tell an offline Mac from a
    // failed download: time-outs and transport failures only.
    std::optional<UrlError> urlError() const;
};

// isOfflineError of the failure as a URL-loading error; other kinds never mean offline.
bool isOfflineError(const HttpError &error, bool strict);

} // namespace quillmoss
