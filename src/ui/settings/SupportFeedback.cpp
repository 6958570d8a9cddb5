/*
 * Packs a filled-in support form into one JSON object, posts it and folds the answer into an
 * optional error, where none means success.
 */
#include "SupportFeedback.h"

#include "SupportPost.h"

#include <QJsonArray>

namespace quillmoss {

QJsonObject SupportFeedback::toJson() const
{
    QJsonArray files;
    for (const SupportAttachment &attachment : attachments)
        files.append(attachment.toJson());
    return {{QStringLiteral("name"), name},
            {QStringLiteral("email"), email},
            {QStringLiteral("topic"), topic},
            {QStringLiteral("message"), message},
            {QStringLiteral("appVersion"), appVersion},
            {QStringLiteral("attachments"), files},
            {QStringLiteral("website"), website},
            {QStringLiteral("elapsedMs"), elapsedMs},
            {QStringLiteral("source"), source}};
}

QCoro::Task<std::optional<SupportClientError>> sendSupportFeedback(SupportPost post, SupportFeedback feedback)
{
    QJsonObject body = feedback.toJson();
    const SupportPost::Answer answer = co_await post.post(std::move(body));
    if (answer.sent)
        co_return std::nullopt;
    // Looked at only once `sent` is ruled out. A missing endpoint, a request without an answer and
    // a refusal without a readable error all come here without text, and so end as unavailable
    // below.
    if (answer.serverText)
        co_return SupportClientError::server(*answer.serverText);
    co_return SupportClientError::of(SupportClientError::Kind::unavailable);
}

} // namespace quillmoss
