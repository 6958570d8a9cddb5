#pragma once

#include "app/MenuBarLabel.h"

#include <QObject>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;
class QWindow;

namespace quillmoss {

class NotificationHub;
class Presence;
class SceneHost;
class UserDefaults;

// The program's icon in the system tray, with the number of waiting updates beside it and as
// its tool tip. Activating it shows or hides the panel, a borderless window below the icon
// (or, where the tray does not say where the icon is, at the primary screen's top right),
// which goes away when it loses the focus. It also answers a request to open the main window
// that the app delegate could not open itself. Needs a QApplication. Main thread.
class StatusItem final : public QObject
{
    Q_OBJECT
public:
    // Everything referred to must outlive it.
    struct Services {
        // Where the panel's content is made.
        QQmlEngine &engine;
        UserDefaults &defaults;
        Presence &presence;
        NotificationHub &hub;
        // Opens the main window, making it when it does not exist; none when it cannot be made.
        std::function<QWindow *()> openSheetWindow;
        // What the panel's content is handed ("context").
        QVariantMap panelRoots = {};
    };

    explicit StatusItem(Services services, QObject *parent = nullptr);
    ~StatusItem() override;

    MenuBarLabel &label() { return m_label; }
    QSystemTrayIcon &tray() { return m_tray; }
    // None until the panel was first shown.
    QQuickWindow *panel() const;
    void show() { m_tray.show(); }
    void togglePanel();
    // What the panel's "open" asks for: the main window forward, the panel gone.
    Q_INVOKABLE void openSheet();

private:
    void refresh();
    void dressPanel(QQuickWindow *window);
    void placePanel(QWindow &window) const;
    void openRequestedSheet();

    Services m_services;
    std::unique_ptr<SceneHost> m_panel;
    MenuBarLabel m_label;
    QSystemTrayIcon m_tray;
};

} // namespace quillmoss
