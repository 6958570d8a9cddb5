#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One item of the menu of how long history is kept: its name, and whether it is the one in use.
struct RetentionChoice {
    Q_GADGET
    QML_VALUE_TYPE(retentionChoice)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool checked MEMBER checked)

public:
    QString label;
    bool checked = false;

    friend bool operator==(const RetentionChoice &, const RetentionChoice &) = default;
};

} // namespace quillmoss
