#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One app's group as its row on the Backups page shows it.
struct BackupGroupLine {
    Q_GADGET
    QML_VALUE_TYPE(backupGroupLine)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString detailLine MEMBER detailLine)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(QString tagHelp MEMBER tagHelp)
    Q_PROPERTY(bool installed MEMBER installed)
    Q_PROPERTY(QString iconPath MEMBER iconPath)
    Q_PROPERTY(QString keptIcon MEMBER keptIcon)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool selecting MEMBER selecting)
    Q_PROPERTY(bool rule MEMBER rule)

public:
    QString id;
    QString name;
    // What the store holds for the app, or what runs for it now.
    QString detailLine;
    // "Back" or "Removed" with its help; empty for an installed app that did not come back.
    QString tag;
    QString tagHelp;
    bool installed = false;
    // The installed app's bundle; empty for a removed app.
    QString iconPath;
    // A removed app's kept icon, greyed, as a data URL; empty until read or when none.
    QString keptIcon;
    bool open = false;
    bool selected = false;
    // The page selects, so the row leads with its checkbox.
    bool selecting = false;
    // A rule parts it from the row above.
    bool rule = false;

    friend bool operator==(const BackupGroupLine &, const BackupGroupLine &) = default;
};

} // namespace quillmoss
