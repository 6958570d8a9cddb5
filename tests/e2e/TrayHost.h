#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace quillmoss::e2e {

// The desktop's tray as the program's tray icon meets it on the run's session bus: a status
// notifier watcher with a host, which takes every item that registers. A desktop's panel is up
// before any program starts, so it is made before the program is.
class TrayHost final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    TrayHost();

    // Whether it holds the watcher's name on the session bus.
    bool isServing() const { return m_serving; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // The bus names of the items registered so far, oldest first.
    QStringList items() const { return m_items; }

    // The newest item process `pid` put in the tray, empty while it has none: a run may start
    // the program more than once, and an ended copy's item stays listed.
    QString itemOf(qint64 pid) const;
    // Clicks `item` as the desktop's panel does, at (x, y) on screen; the answer is not waited
    // for (the caller's loop must turn for the item to get the call).
    void activate(const QString &item, int x, int y) const;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
    bool m_serving = false;
};

} // namespace quillmoss::e2e
