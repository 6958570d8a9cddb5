#include "core/NotificationHub.h"

#include <algorithm>

namespace quillmoss {

NotificationHub &NotificationHub::shared()
{
    static NotificationHub hub;
    return hub;
}

void NotificationHub::observe(const QString &name, QObject *context, std::function<void()> observer)
{
    m_observers[name].push_back({context, std::move(observer)});
    // An observer whose context is gone must never be called.
    connect(context, &QObject::destroyed, this, [this, name, context] {
        auto &list = m_observers[name];
        list.erase(
            std::remove_if(list.begin(), list.end(), [context](const Observer &o) { return o.context == context; }),
            list.end());
    });
}

void NotificationHub::post(const QString &name)
{
    // An observer may observe or be destroyed while the post runs.
    const std::vector<Observer> observers = m_observers.value(name);
    for (const Observer &observer : observers) {
        if (observer.context)
            observer.call();
    }
}

} // namespace quillmoss
