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
    return m_given.isNull() ? QVariant() : QVariant(m_given);
}

void MoveIconImage::setSource(const QVariant &source)
{
    m_given = source.canConvert<QImage>() ? source.value<QImage>() : QImage();
    setImage(m_given.isNull() ? m_fetched : m_given);
}

void MoveIconImage::setImages(MoveImportPresenter *images)
{
    if (images == m_images)
        return;
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    // The presenter's icons follow the import: a row's app may have been installed meanwhile,
    // or the file replaced.
    if (m_images) {
        connect(m_images, &MoveImportPresenter::fileChanged, this, &MoveIconImage::fetch);
        connect(m_images, &MoveImportPresenter::runChanged, this, &MoveIconImage::fetch);
    }
    Q_EMIT imagesChanged();
    fetch();
}

void MoveIconImage::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    Q_EMIT indexChanged();
    fetch();
}

// Asked of the presenter directly: an image handed through a script value arrives empty.
void MoveIconImage::fetch()
{
    m_fetched = m_images && m_index >= 0 ? m_images->iconImage(m_index) : QImage();
    setImage(m_given.isNull() ? m_fetched : m_given);
}

void MoveIconImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_image);
}

} // namespace quillmoss
