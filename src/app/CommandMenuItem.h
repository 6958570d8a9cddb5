#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One item of a menu as it shows: its `title`, its key as the desktop writes it, whether it can
// be chosen, or a `separator` in its place.
struct CommandMenuItem {
    Q_GADGET
    QML_VALUE_TYPE(commandMenuItem)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString shortcut MEMBER shortcut)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool separator MEMBER separator)

public:
    QString title;
    QString shortcut;
    bool enabled = true;
    bool separator = false;

    friend bool operator==(const CommandMenuItem &, const CommandMenuItem &) = default;
};

} // namespace quillmoss
