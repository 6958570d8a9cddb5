#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// An app as the manual list and its picker show it: the record's `id`, the `name` shown for it,
// its bundle's own `appName` and the `path` its icon is read from.
struct ManualAppEntry {
    Q_GADGET
    QML_VALUE_TYPE(manualAppEntry)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString appName MEMBER appName)
    Q_PROPERTY(QString path MEMBER path)

public:
    QString id;
    QString name;
    QString appName;
    QString path;

    friend bool operator==(const ManualAppEntry &, const ManualAppEntry &) = default;
};

} // namespace quillmoss
