/*
 * Draws a bundle's icon into a square bitmap of fixed size and encodes that as PNG in memory; a
 * step that fails gives an empty array.
 */
#include "ui/foundation/KeptAppIconRenderer.h"

#include "ui/foundation/BundleWorkspaceIcons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace quillmoss {

namespace {

constexpr int side = 128;

} // namespace

QByteArray keptAppIconPng(const QString &bundlePath)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QImage icon = BundleWorkspaceIcons().icon(bundlePath, side);
    if (icon.isNull())
        return {};
    QImage bitmap(side, side, QImage::Format_RGBA8888);
    // A new QImage has undefined pixels, which would show through the icon's transparent parts.
    bitmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the bitmap is saved.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, side, side), icon);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !bitmap.save(&buffer, "PNG"))
        return {};
    return png;
}

} // namespace quillmoss
