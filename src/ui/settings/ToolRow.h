#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One tool manager as its switch offers it: the manager's raw `id`, its `name` and what it
// covers, as `info`.
struct ToolRow {
    Q_GADGET
    QML_VALUE_TYPE(toolRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString info MEMBER info)

public:
    QString id;
    QString name;
    QString info;

    friend bool operator==(const ToolRow &, const ToolRow &) = default;
};

} // namespace quillmoss
