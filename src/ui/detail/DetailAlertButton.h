#pragma once

#include "ui/detail/DetailRollbackAlert.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A button of the detail's rollback question as the alert reads it: its label and its role
// ("cancel", "default" or none).
struct DetailAlertButton {
    Q_GADGET
    QML_VALUE_TYPE(detailAlertButton)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString role MEMBER role)

public:
    QString label;
    QString role;

    static DetailAlertButton of(const DetailRollbackAlert::Button &button)
    {
        return {button.title, button.cancels     ? QStringLiteral("cancel")
                              : button.isDefault ? QStringLiteral("default")
                                                 : QString()};
    }

    friend bool operator==(const DetailAlertButton &, const DetailAlertButton &) = default;
};

} // namespace quillmoss
