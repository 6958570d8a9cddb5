#include "core/ParseLimit.h"

#include "core/HttpRequest.h"

#include <utility>

namespace quillmoss {

ParseLimit::ParseLimit(CancelToken cancel, std::optional<TimePoint> deadline)
    : m_cancel(std::move(cancel))
    , m_deadline(deadline)
{}

ParseLimit ParseLimit::forRequest(const HttpRequest &request)
{
    std::optional<TimePoint> deadline;
    if (request.totalTimeout.count() > 0)
        deadline = std::chrono::steady_clock::now() + request.totalTimeout;
    return ParseLimit(request.cancel, deadline);
}

bool ParseLimit::reached() const
{
    return m_cancel.stop_requested() || (m_deadline && std::chrono::steady_clock::now() >= *m_deadline);
}

} // namespace quillmoss
