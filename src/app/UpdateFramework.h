#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace quillmoss {

// The self-update machinery the app's updater stands on: whether a check may start now,
// whether it checks on its own, a background check, a user-initiated one with its own window,
// and the answers of every check through its delegate. The flag's signal and the delegate's
// calls may come on any thread.
class UpdateFramework : public QObject
{
    Q_OBJECT
public:
    struct Item {
        QString displayVersion;
        // The build.
        QString version;
    };

    // Told the outcome of every check that completes or aborts, on whatever thread the
    // framework answers on.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void didFindValidUpdate(const Item &item) = 0;
        virtual void didNotFindUpdate() = 0;
        virtual void didAbort(const QString &localizedDescription) = 0;
    };

    using QObject::QObject;

    // Not owned; kept until replaced. Null: the answers go nowhere.
    virtual void setDelegate(Delegate *delegate) = 0;
    virtual bool canCheck() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    // Shows nothing; the answer reaches only the delegate.
    virtual void checkForUpdateInformation() = 0;
    // Shows the framework's own window for the check and what follows it.
    virtual void checkForUpdates() = 0;
    // When the last check was made, for Settings.
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;

Q_SIGNALS:
    // canCheck() may answer something else now.
    void canCheckChanged();
};

} // namespace quillmoss
