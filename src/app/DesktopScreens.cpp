#include "app/DesktopScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillmoss {

namespace {

// The bottom edge of the primary screen, in Qt's coordinates; 0 without a screen.
qreal flipEdge()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return 0;
    const QRect geometry = primary->geometry();
    return geometry.y() + geometry.height();
}

} // namespace

QList<QRectF> DesktopScreens::visibleFrames() const
{
    QList<QRectF> frames;
    for (const QScreen *screen : QGuiApplication::screens())
        frames.append(visibleFrame(*screen));
    return frames;
}

std::optional<QRectF> DesktopScreens::mainVisibleFrame() const
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return std::nullopt;
    return visibleFrame(*primary);
}

QRectF DesktopScreens::visibleFrame(const QScreen &screen)
{
    return flipped(QRectF(screen.availableGeometry()));
}

QRectF DesktopScreens::flipped(const QRectF &rect)
{
    return QRectF(rect.x(), flipEdge() - rect.y() - rect.height(), rect.width(), rect.height());
}

} // namespace quillmoss
