#include "core/SuccessfulAnswer.h"

namespace quillmoss {

bool isSuccessfulAnswer(const Result<HttpResponse, HttpError> &response, const QUrl &url, LogCategory category)
{
    if (!response) {
        qCWarning(category).noquote() << "could not read" << loggedUrl(url) << ":" << response.error().message;
        return false;
    }
    if (response->status < 200 || response->status > 299) {
        qCWarning(category).noquote() << loggedUrl(url) << "answered with status" << response->status;
        return false;
    }
    return true;
}

} // namespace quillmoss
