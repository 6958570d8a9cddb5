#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

namespace quillmoss {

struct InstalledApp;

// What the pages and the detail read of the backup store and the running apps.
class BackupFacts : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")

public:
    virtual ~BackupFacts() = default;

    // Whether an app's earlier version is kept to go back to.
    virtual bool canRollBack(const InstalledApp &app) const = 0;
    // Whether the store keeps anything of the app `bundleID`.
    virtual bool hasBackups(const QString &bundleID) const = 0;
    // The data folders of the app at `appPath`; called off the main thread.
    virtual QStringList dataLocations(const QString &appPath, const QString &bundleID) const = 0;
    // The store's root in force: the available one, or the configured one when none is.
    virtual QString backupsRoot() const = 0;
    // Whether the app at `bundle` runs now.
    virtual bool isAppRunning(const QUrl &bundle) const = 0;
};

} // namespace quillmoss
