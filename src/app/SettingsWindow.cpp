/*
 * Takes the frame off a window and locks it to the implicit size of its first content item, now
 * and on each later change of that size.
 */
#include "app/SettingsWindow.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quillmoss {

namespace {

void fitTo(QQuickWindow &window, const QQuickItem &root)
{
    const QSize size(qRound(root.implicitWidth()), qRound(root.implicitHeight()));
    // A side that rounds to zero gives no usable size yet, so the window keeps the one it has.
    if (size.isEmpty())
        return;
    window.setMinimumSize(size);
    window.setMaximumSize(size);
    window.resize(size);
}

} // namespace

void dressSettingsWindow(QQuickWindow &window)
{
    window.setFlags(Qt::Window | Qt::FramelessWindowHint);
    const QList<QQuickItem *> roots = window.contentItem()->childItems();
    if (roots.isEmpty())
        return;
    QQuickItem *root = roots.first();
    fitTo(window, *root);
    const auto follow = [&window, root] { fitTo(window, *root); };
    QObject::connect(root, &QQuickItem::implicitWidthChanged, &window, follow);
    QObject::connect(root, &QQuickItem::implicitHeightChanged, &window, follow);
}

} // namespace quillmoss
