#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A key of the menus, in portable text, with the `menu` and `item` it chooses.
struct CommandShortcut {
    Q_GADGET
    QML_VALUE_TYPE(commandShortcut)
    Q_PROPERTY(QString sequence MEMBER sequence)
    Q_PROPERTY(int menu MEMBER menu)
    Q_PROPERTY(int item MEMBER item)

public:
    QString sequence;
    int menu = 0;
    int item = 0;

    friend bool operator==(const CommandShortcut &, const CommandShortcut &) = default;
};

} // namespace quillmoss
