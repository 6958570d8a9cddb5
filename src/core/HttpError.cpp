#include "core/HttpError.h"

namespace quillmoss {

HttpError HttpError::cancelled()
{
    return {Kind::Cancelled, false, QStringLiteral("The request was cancelled."), {}};
}

HttpError HttpError::timedOut(bool idle)
{
    return {Kind::TimedOut,
            idle,
            idle ? QStringLiteral("The server sent nothing for too long.")
                 : QStringLiteral("The request took too long."),
            {},
            UrlError::Code::timedOut};
}

HttpError HttpError::bodyTooLarge(qint64 limit)
{
    return {Kind::BodyTooLarge, false, QStringLiteral("The response is larger than %1 bytes.").arg(limit), {}};
}

HttpError HttpError::insecureRedirect(const QUrl &target)
{
    return {Kind::InsecureRedirect, false, QStringLiteral("Refused a redirect to plain http."), target};
}

HttpError HttpError::refusedRedirect(const QUrl &target, const QString &why)
{
    return {Kind::RefusedRedirect, false, QStringLiteral("Refused a redirect: %1").arg(why), target};
}

HttpError HttpError::unsupportedScheme(const QUrl &url)
{
    return {Kind::UnsupportedScheme, false, QStringLiteral("Only https and http addresses can be requested."), url};
}

HttpError HttpError::file(const QString &message)
{
    return {Kind::File, false, message, {}};
}

HttpError HttpError::transport(const QString &message, UrlError::Code code)
{
    return {Kind::Transport, false, message, {}, code};
}

std::optional<UrlError> HttpError::urlError() const
{
    if (kind != Kind::TimedOut && kind != Kind::Transport)
        return std::nullopt;
    return UrlError{code, message, nullptr};
}

bool isOfflineError(const HttpError &error, bool strict)
{
    const std::optional<UrlError> url = error.urlError();
    return url && isOfflineError(*url, strict);
}

} // namespace quillmoss
