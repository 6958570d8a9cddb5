#pragma once

#include "platform/NotificationCenter.h"

#include <QList>

namespace quillmoss::test {

// A notification centre inside the process: it keeps every request it is given instead of
// showing it, and answers with the authorization the caller sets. For tests and for the
// inspector, which must not put notifications on the user's desktop.
class RecordingNotificationCenter final : public NotificationCenter
{
public:
    AuthorizationStatus status = AuthorizationStatus::authorized;
    // Whether add() takes a request.
    bool accepts = true;
    QList<Request> requests;
    QList<Category> categories;

    void setCategories(QList<Category> categories) override { this->categories = std::move(categories); }
    void setResponseHandler(ResponseHandler handler) override { m_handler = std::move(handler); }
    QCoro::Task<AuthorizationStatus> authorizationStatus() override { co_return status; }
    QCoro::Task<bool> requestAuthorization() override { co_return status == AuthorizationStatus::authorized; }
    QCoro::Task<bool> add(Request request) override
    {
        if (accepts)
            requests.append(std::move(request));
        co_return accepts;
    }

    // Plays the user's answer to a notification.
    void respond(Response response) const
    {
        if (m_handler)
            m_handler(std::move(response));
    }

private:
    ResponseHandler m_handler;
};

} // namespace quillmoss::test
