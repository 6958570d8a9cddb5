#include "ui/dock/ProgressIconView.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace quillmoss {

namespace {

void fillRounded(QPainter &painter, const QRectF &rect, const QColor &colour)
{
    const qreal radius = rect.height() / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}

} // namespace

QImage renderProgressIcon(const QImage &icon, double progress, int size)
{
    QImage image(std::max(size, 1), std::max(size, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(0, 0, image.width(), image.height());
    if (!icon.isNull())
        painter.drawImage(bounds, icon);

    const qreal width = bounds.width();
    const qreal trackWidth = 0.56 * width;
    const qreal height = 0.055 * width;
    const qreal left = bounds.center().x() - trackWidth / 2;
    // The painter counts from the top; the geometry is measured from the bottom.
    const qreal top = bounds.height() - 0.17 * width - height;
    // Written so that a NaN shows as an empty bar.
    const double fraction = progress > 1 ? 1.0 : progress > 0 ? progress : 0.0;
    const qreal barWidth = std::max(trackWidth * fraction, height);

    fillRounded(painter, QRectF(left, top, trackWidth, height), QColor(0, 0, 0, qRound(0.18 * 255)));
    fillRounded(painter, QRectF(left, top, barWidth, height), QColor(0x5F, 0x63, 0x18));
    return image;
}

} // namespace quillmoss
