#pragma once

#include <QJsonObject>
#include <QString>

namespace quillmoss {

// One file that goes with a support request.
struct SupportAttachment {
    QString filename;
    // The bytes in standard Base64, one line.
    QString content;
    // The MIME type of the file's kind; never empty.
    QString type;
    // The size before encoding; kept for the form's limits and summary, never sent.
    qint64 byteCount = 0;

    QJsonObject toJson() const
    {
        return {{QStringLiteral("filename"), filename},
                {QStringLiteral("content"), content},
                {QStringLiteral("type"), type}};
    }

    friend bool operator==(const SupportAttachment &, const SupportAttachment &) = default;
};

} // namespace quillmoss
