#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One app of the data-backup review: its size, what keeps it out and whether it is ticked.
struct DataReviewLine {
    Q_GADGET
    QML_VALUE_TYPE(dataReviewLine)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(bool muted MEMBER muted)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(QString tagHelp MEMBER tagHelp)
    Q_PROPERTY(bool checked MEMBER checked)
    Q_PROPERTY(QString iconPath MEMBER iconPath)

public:
    QString id;
    QString name;
    QString size;
    // Not copied: too large or turned off.
    bool muted = false;
    // "Off" or "Too large" with its help; empty for an app that is copied.
    QString tag;
    QString tagHelp;
    // Its data is backed up, as the box shows it while choosing.
    bool checked = false;
    QString iconPath;

    friend bool operator==(const DataReviewLine &, const DataReviewLine &) = default;
};

} // namespace quillmoss
