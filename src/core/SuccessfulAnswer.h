#pragma once

#include "core/HttpError.h"
#include "core/HttpResponse.h"
#include "core/Log.h"
#include "core/Result.h"

#include <QUrl>

namespace quillmoss {

// Whether `response` is a success (2xx). When it is not, a reader is about to answer without
// it, so why is logged at warning in `category`: the failure of the request or the status.
bool isSuccessfulAnswer(const Result<HttpResponse, HttpError> &response, const QUrl &url, LogCategory category);

} // namespace quillmoss
