#pragma once

#include "records/QueueRows.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

// A row's update job as the row status view reads it, with its state by name: "queued",
// "downloading", "installing" or "installed". No job: an empty id.
struct RowJob {
    Q_GADGET
    QML_VALUE_TYPE(rowJob)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString appName MEMBER appName)
    // Numbers as QML has them, so a view can set them.
    Q_PROPERTY(double totalBytes MEMBER totalBytes)
    Q_PROPERTY(double receivedBytes MEMBER receivedBytes)
    Q_PROPERTY(QString state MEMBER state)

public:
    QString id;
    QString appName;
    double totalBytes = 0;
    double receivedBytes = 0;
    QString state = QStringLiteral("queued");

    static RowJob of(const std::optional<UpdateJob> &job);
    // An unknown state reads as queued.
    UpdateJob job() const;

    friend bool operator==(const RowJob &, const RowJob &) = default;
};

} // namespace quillmoss
