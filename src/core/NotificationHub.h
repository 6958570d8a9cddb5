#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace quillmoss {

// The program's own notices by name ("openQuillmossSheet", "focusInventorySearch"), with no
// payload: the poster does not know who, if anyone, answers. One per process, on the main
// thread.
class NotificationHub : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static NotificationHub &shared();

    // `observer` runs for every post of `name` while `context` lives.
    void observe(const QString &name, QObject *context, std::function<void()> observer);
    Q_INVOKABLE void post(const QString &name);

private:
    struct Observer {
        QPointer<QObject> context;
        std::function<void()> call;
    };
    QHash<QString, std::vector<Observer>> m_observers;
};

} // namespace quillmoss
