/*
 * Runs the tray icon and the panel that opens from it. The label's text feeds both the drawn icon
 * and the tooltip, and a change of text redraws them. A click asks the scene host for the panel's
 * window, which is dressed when made, then placed and shown, or hidden if it was visible. A
 * notification from the hub brings the main sheet's window forward.
 */
#include "app/StatusItem.h"

#include "app/AppDelegate.h"
#include "app/Presence.h"
#include "app/SceneHost.h"
#include "core/NotificationHub.h"
#include "ui/dock/MenuBarIconRenderer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace quillmoss {

namespace {

constexpr int iconHeight = 22;

QImage glyph()
{
    return QIcon(QStringLiteral(":/Assets/MenuBarIcon.svg")).pixmap(64, 64).toImage();
}

} // namespace

StatusItem::StatusItem(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_panel(std::make_unique<SceneHost>(
          m_services.engine,
          SceneHost::Scene{QStringLiteral("menu-bar-panel"), QCoreApplication::translate("Quillmoss", "Quillmoss"),
                           QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/MenuBarPanel.qml"))},
          m_services.panelRoots))
{
    // The icon has the text drawn into it, so it is rendered anew on each change; the refresh call
    // at the end of the constructor draws the first one.
    connect(&m_label, &MenuBarLabel::textChanged, this, &StatusItem::refresh);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            togglePanel();
    });
    connect(m_panel.get(), &SceneHost::windowMade, this, &StatusItem::dressPanel);
    m_services.hub.observe(QStringLiteral("openQuillmossSheet"), this, [this] { openRequestedSheet(); });
    refresh();
}

StatusItem::~StatusItem() = default;

QQuickWindow *StatusItem::panel() const
{
    return m_panel->window();
}

void StatusItem::refresh()
{
    const QString text = m_label.text();
    // The colour is read at each redraw, so a changed palette shows with the next refresh.
    const QColor colour = QGuiApplication::palette().color(QPalette::WindowText);
    m_tray.setIcon(QIcon(QPixmap::fromImage(renderMenuBarIcon(glyph(), text, colour, iconHeight))));
    m_tray.setToolTip(text);
}

void StatusItem::togglePanel()
{
    QQuickWindow *window = m_panel->make();
    if (!window)
        return;
    if (window->isVisible()) {
        window->hide();
        return;
    }
    // Placed before it is shown, so that it does not appear elsewhere first and then jump.
    placePanel(*window);
    window->show();
    window->requestActivate();
}

void StatusItem::openSheet()
{
    if (QQuickWindow *window = m_panel->window())
        window->hide();
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->showSheet();
}

void StatusItem::dressPanel(QQuickWindow *window)
{
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Losing the focus closes the panel, as a click outside does for a menu.
    connect(window, &QWindow::activeChanged, window, [window] {
        if (!window->isActive())
            window->hide();
    });
}

// Below the icon, kept on its screen; at the top right where the tray keeps the icon's place
// to itself.
void StatusItem::placePanel(QWindow &window) const
{
    const QRect icon = m_tray.geometry();
    // A tray may report no geometry, and an icon's centre may lie on no known screen; both cases
    // fall back to the primary screen.
    const QScreen *screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QPoint position(area.right() + 1 - window.width(), area.top());
    if (icon.isValid())
        position = QPoint(icon.center().x() - window.width() / 2, icon.bottom() + 1);
    // QRect::right() is left plus width minus one, hence the added one. On an area from 0 to 1919,
    // a panel 300 wide under an icon centred at 1900 would start at 1750 and is moved back to
    // 1620. The inner max covers a panel wider than the area: std::clamp needs its upper bound no
    // lower than its lower one, and the panel then starts at the left edge.
    position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - window.width())));
    position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() + 1 - window.height())));
    window.setFramePosition(position);
}

void StatusItem::openRequestedSheet()
{
    // The policy is applied even when there turns out to be no window to activate.
    m_services.presence.setPolicy(dockActivationPolicy(m_services.defaults));
    if (QWindow *window = m_services.openSheetWindow ? m_services.openSheetWindow() : nullptr)
        m_services.presence.activate(window);
}

} // namespace quillmoss
