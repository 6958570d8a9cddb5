#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The card of an app that came back with data: that it is back, how old its kept data is and
// whether that data can go back now.
struct ReturnedAppLine {
    Q_GADGET
    QML_VALUE_TYPE(returnedAppLine)
    Q_PROPERTY(QString nameLine MEMBER nameLine)
    Q_PROPERTY(QString dataLine MEMBER dataLine)
    Q_PROPERTY(bool restores MEMBER restores)
    Q_PROPERTY(QString iconPath MEMBER iconPath)

public:
    QString nameLine;
    // Only with a complete data backup.
    QString dataLine;
    // Only for an installed app with a complete data backup.
    bool restores = false;
    QString iconPath;

    friend bool operator==(const ReturnedAppLine &, const ReturnedAppLine &) = default;
};

} // namespace quillmoss
