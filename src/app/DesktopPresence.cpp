#include "app/DesktopPresence.h"

#include "app/XcbTaskbarState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace quillmoss {

namespace {

// Menus, tool tips and the like never show in a taskbar; only the program's own windows do.
bool isAppWindow(const QWindow *window)
{
    return window && window->isTopLevel() && (window->type() == Qt::Window || window->type() == Qt::Dialog);
}

} // namespace

DesktopPresence::DesktopPresence()
    : m_taskbarHints(XcbTaskbarState::available())
{
    // Every window's show passes through the application, whichever part of the program made it.
    if (m_taskbarHints)
        QCoreApplication::instance()->installEventFilter(this);
}

void DesktopPresence::setPolicy(Policy policy)
{
    m_policy = policy;
    if (!m_taskbarHints)
        return;
    // Hidden windows are done when they are next shown.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (isAppWindow(window) && window->isVisible())
            XcbTaskbarState::setOnMappedWindow(window, skipsTaskbar());
    }
}

void DesktopPresence::activate(QWindow *window)
{
    if (!window)
        return;
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}

bool DesktopPresence::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes after the native window exists and before it is mapped.
    if (event->type() == QEvent::Show) {
        auto *window = qobject_cast<QWindow *>(watched);
        if (isAppWindow(window))
            XcbTaskbarState::setOnUnmappedWindow(window, skipsTaskbar());
    }
    return false;
}

} // namespace quillmoss
