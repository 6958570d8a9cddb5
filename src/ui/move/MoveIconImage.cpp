#include "ui/move/MoveIconImage.h"

#include <QPainter>

namespace quillmoss {

MoveIconImage::MoveIconImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MoveIconImage::setImage(const QImage &image)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

QVariant MoveIconImage::source() const
{
    return m_image.isNull() ? QVariant() : QVariant(m_image);
}

void MoveIconImage::setSource(const QVariant &source)
{
    setImage(source.canConvert<QImage>() ? source.value<QImage>() : QImage());
}

void MoveIconImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_image);
}

} // namespace quillmoss
