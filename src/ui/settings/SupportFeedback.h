#pragma once

#include "SupportAttachment.h"
#include "SupportClientError.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class SupportPost;

// What the support form sends: the fields already trimmed (the address lower-cased too), the
// topic as its English raw value whatever the UI language.
struct SupportFeedback {
    QString name;
    QString email;
    QString topic;
    QString message;
    QString appVersion;
    QList<SupportAttachment> attachments;
    QString website;
    qint64 elapsedMs = 2500;
    QString source = QStringLiteral("macOS app");

    QJsonObject toJson() const;
};

// Sends `feedback` through `post`; none when the server took it. A refusal without readable
// words reads as unavailable. `post` is copied, so the caller may go away meanwhile.
QCoro::Task<std::optional<SupportClientError>> sendSupportFeedback(SupportPost post, SupportFeedback feedback);

} // namespace quillmoss
