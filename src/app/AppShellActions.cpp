/*
 * Forwards what the windows ask for to the tray item, the shared app delegate, the What's New
 * view, the settings callback or the primary screen. The delegate is looked up on each call, so
 * quitting or handing over the settings action does nothing while there is none.
 */
#include "app/AppShellActions.h"

#include "app/AppDelegate.h"
#include "app/StatusItem.h"
#include "app/WhatsNewView.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillmoss {

AppShellActions::AppShellActions(UserDefaults &defaults, PropertyValue::Dictionary ownInfo,
                                 std::function<void()> openSettings)
    : m_defaults(defaults)
    , m_ownInfo(std::move(ownInfo))
    , m_openSettings(std::move(openSettings))
{}

void AppShellActions::setStatusItem(StatusItem *item)
{
    m_statusItem = item;
}

void AppShellActions::openSettings()
{
    m_openSettings();
}

// The tray item goes first; the delegate is asked directly only when no item is set or it has been
// destroyed.
void AppShellActions::showMainWindow()
{
    if (m_statusItem)
        m_statusItem->openSheet();
    else if (AppDelegate *delegate = AppDelegate::shared())
        delegate->showSheet();
}

void AppShellActions::terminate()
{
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->terminate();
}

bool AppShellActions::whatsNewDue() const
{
    return WhatsNewView::shouldShow(m_ownInfo, m_defaults);
}

void AppShellActions::markWhatsNewSeen()
{
    WhatsNewView::markSeen(m_defaults);
}

void AppShellActions::handOverOpenSettings()
{
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->setOpenSettingsAction(m_openSettings);
}

// Leaves out space the desktop reserves, such as panels; empty without a screen.
std::optional<int> AppShellActions::screenHeight() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace quillmoss
