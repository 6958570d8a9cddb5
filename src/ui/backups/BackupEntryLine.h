#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One dated line of an open group's detail, with what its data holds.
struct BackupEntryLine {
    Q_GADGET
    QML_VALUE_TYPE(backupEntryLine)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(bool latest MEMBER latest)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(QString actionKind MEMBER actionKind)
    Q_PROPERTY(bool hasContents MEMBER hasContents)
    Q_PROPERTY(bool expanded MEMBER expanded)
    // Spelt as the list<string> QML hands it to, which the QML linter tells apart from a QStringList.
    Q_PROPERTY(QList<QString> contentLines MEMBER contentLines)
    Q_PROPERTY(QString leftOut MEMBER leftOut)

public:
    QString id;
    QString date;
    QString version;
    bool latest = false;
    QString note;
    QString size;
    // The action's title; empty when none applies.
    QString action;
    // "reinstall", "restore" or empty.
    QString actionKind;
    // Its data has a manifest, whose lines and left-out names follow.
    bool hasContents = false;
    bool expanded = false;
    QStringList contentLines;
    QString leftOut;

    friend bool operator==(const BackupEntryLine &, const BackupEntryLine &) = default;
};

} // namespace quillmoss
