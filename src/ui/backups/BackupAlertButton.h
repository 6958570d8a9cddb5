#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A button of one of the Backups page's questions, as the alert reads it: its label and its role
// ("cancel", "destructive" or "default").
struct BackupAlertButton {
    Q_GADGET
    QML_VALUE_TYPE(backupAlertButton)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString role MEMBER role)

public:
    QString label;
    QString role;

    friend bool operator==(const BackupAlertButton &, const BackupAlertButton &) = default;
};

} // namespace quillmoss
