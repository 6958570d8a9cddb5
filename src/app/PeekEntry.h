#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One app of the menu bar panel in miniature: its record's `id`, the local path its icon is
// read from, its shown `name`, the version `detail` and the `kind` of row its place gives it
// (0 downloading, 1 waiting, 2 offering an update).
struct PeekEntry {
    Q_GADGET
    QML_VALUE_TYPE(peekEntry)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString iconPath MEMBER iconPath)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(int kind MEMBER kind)

public:
    QString id;
    QString iconPath;
    QString name;
    QString detail;
    int kind = 0;

    friend bool operator==(const PeekEntry &, const PeekEntry &) = default;
};

} // namespace quillmoss
