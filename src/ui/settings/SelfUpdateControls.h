#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

// The program's own updater as the Settings window reaches it: whether a check may start now,
// the framework's own automatic-check flag and last-check date, and a check the user starts,
// whose windows the framework shows itself. Main thread.
class SelfUpdateControls : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;

    virtual bool canCheck() const = 0;
    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual std::optional<QDateTime> lastCheckDate() const = 0;
    virtual void checkNow() = 0;

Q_SIGNALS:
    // Any answer above may differ now.
    void changed();
};

} // namespace quillmoss
