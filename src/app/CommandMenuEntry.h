#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One menu of the menu bar: its `title` and the list model of its CommandMenuItem rows, which
// lives as long as the menu does; held as an object, the one pointer type QML takes from a row.
struct CommandMenuEntry {
    Q_GADGET
    QML_VALUE_TYPE(commandMenuEntry)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QObject *items MEMBER items)

public:
    QString title;
    QObject *items = nullptr;

    friend bool operator==(const CommandMenuEntry &, const CommandMenuEntry &) = default;
};

} // namespace quillmoss
