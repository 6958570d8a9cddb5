#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One of the Backups page's filter tabs: its title, how many groups it shows and whether it is on.
struct BackupFilterTab {
    Q_GADGET
    QML_VALUE_TYPE(backupFilterTab)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(bool on MEMBER on)

public:
    QString title;
    int count = 0;
    bool on = false;

    friend bool operator==(const BackupFilterTab &, const BackupFilterTab &) = default;
};

} // namespace quillmoss
