#pragma once

#include "core/Trigger.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <qcoro/qcorosignal.h>

#include <deque>
#include <memory>

namespace quillmoss::test {

// A notification centre inside the process: it keeps every request it is given instead of
// showing it, and answers with the authorization the caller sets. For tests and for the
// inspector, which must not put notifications on the user's desktop. With `holdsAnswers` set,
// permission requests and reads wait until the test answers them, oldest first.
class RecordingNotificationCenter final : public NotificationCenter
{
public:
    AuthorizationStatus status = AuthorizationStatus::authorized;
    // Whether add() takes a request.
    bool accepts = true;
    QList<Request> requests;
    QList<Category> categories;
    bool holdsAnswers = false;

    void setCategories(QList<Category> categories) override { this->categories = std::move(categories); }
    void setResponseHandler(ResponseHandler handler) override { m_handler = std::move(handler); }
    QCoro::Task<AuthorizationStatus> authorizationStatus() override
    {
        if (!holdsAnswers)
            co_return status;
        const auto held = hold(m_reads);
        co_await qCoro(&held->answered, &Trigger::fired);
        co_return held->status;
    }
    QCoro::Task<bool> requestAuthorization() override
    {
        if (!holdsAnswers)
            co_return status == AuthorizationStatus::authorized;
        const auto held = hold(m_requests);
        co_await qCoro(&held->answered, &Trigger::fired);
        co_return held->status == AuthorizationStatus::authorized;
    }

    int waitingReads() const { return int(m_reads.size()); }
    int waitingRequests() const { return int(m_requests.size()); }
    // Answers the oldest waiting read with `answer`; false when none waits.
    bool answerRead(AuthorizationStatus answer) { return release(m_reads, answer); }
    // The user answers the oldest waiting request: allowed or not. The permission reads
    // answer accordingly from now on.
    bool answerRequest(bool allowed)
    {
        status = allowed ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
        return release(m_requests, status);
    }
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
    struct Held {
        AuthorizationStatus status = AuthorizationStatus::notDetermined;
        Trigger answered;
    };
    static std::shared_ptr<Held> hold(std::deque<std::shared_ptr<Held>> &queue)
    {
        return queue.emplace_back(std::make_shared<Held>());
    }
    static bool release(std::deque<std::shared_ptr<Held>> &queue, AuthorizationStatus answer)
    {
        if (queue.empty())
            return false;
        const std::shared_ptr<Held> held = queue.front();
        queue.pop_front();
        held->status = answer;
        held->answered.fire();
        return true;
    }

    ResponseHandler m_handler;
    std::deque<std::shared_ptr<Held>> m_reads;
    std::deque<std::shared_ptr<Held>> m_requests;
};

} // namespace quillmoss::test
