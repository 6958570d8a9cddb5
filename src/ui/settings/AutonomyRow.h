#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One automatic-update level as its radio row offers it: the stored raw `value`, its `label`
// and the line of `info` under it, both in the app language.
struct AutonomyRow {
    Q_GADGET
    QML_VALUE_TYPE(autonomyRow)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString info MEMBER info)

public:
    QString value;
    QString label;
    QString info;

    friend bool operator==(const AutonomyRow &, const AutonomyRow &) = default;
};

} // namespace quillmoss
