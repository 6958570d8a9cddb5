#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The program's own updater as the main window shows it: the newer version a check found, and
// a check the user starts, whose window the updater shows itself. Only the app makes one.
class SelfUpdater : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    // Empty until a check finds a newer version.
    Q_PROPERTY(QString availableVersion READ availableVersionText NOTIFY availableVersionChanged)
public:
    using QObject::QObject;

    virtual bool canCheck() const = 0;
    virtual QString availableVersionText() const = 0;
    Q_INVOKABLE virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckChanged();
    void availableVersionChanged();
};

} // namespace quillmoss
