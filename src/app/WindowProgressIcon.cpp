/*
 * Keeps a window's icon in step with the progress its presenter reports. Setting the item or the
 * presenter, the item moving to another window, and the presenter's ready and Dock state signals
 * all lead to `show`, which needs both objects, a window and a started presenter before it draws.
 */
#include "app/WindowProgressIcon.h"

#include "ui/dock/ProgressIconView.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QQuickWindow>

namespace quillmoss {

namespace {

constexpr int iconSize = 128;

} // namespace

void WindowProgressIcon::setOver(QQuickItem *over)
{
    if (over == m_over)
        return;
    // Drops the old item's connections, so that its later window changes no longer redraw the
    // icon.
    if (m_over)
        disconnect(m_over, nullptr, this, nullptr);
    m_over = over;
    if (over)
        connect(over, &QQuickItem::windowChanged, this, &WindowProgressIcon::show);
    emit overChanged();
    show();
}

void WindowProgressIcon::setPresenter(SheetViewPresenter *presenter)
{
    if (presenter == m_presenter)
        return;
    if (m_presenter)
        disconnect(m_presenter, nullptr, this, nullptr);
    m_presenter = presenter;
    if (presenter) {
        connect(presenter, &SheetViewPresenter::readyChanged, this, &WindowProgressIcon::show);
        connect(presenter, &SheetViewPresenter::dockStateChanged, this, &WindowProgressIcon::show);
    }
    emit presenterChanged();
    show();
}

void WindowProgressIcon::show()
{
    // The presenter answers only once it has started.
    if (m_over && m_over->window() && m_presenter && m_presenter->isReady())
        showProgressIcon(*m_over->window(), m_presenter->dockProgress());
}

void showProgressIcon(QWindow &window, std::optional<double> progress)
{
    // No progress is not zero progress: an empty icon makes Qt fall back to the application's.
    if (!progress) {
        window.setIcon(QIcon());
        return;
    }
    const QImage logo = QIcon(QStringLiteral(":/Assets/Logo.svg")).pixmap(iconSize, iconSize).toImage();
    window.setIcon(QIcon(QPixmap::fromImage(renderProgressIcon(logo, *progress, iconSize))));
}

} // namespace quillmoss
