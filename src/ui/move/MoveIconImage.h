#pragma once

#include "ui/move/MoveImportPresenter.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// An icon a move file carries, stretched over the item with smooth scaling; nothing while it
// has none.
class MoveIconImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // A QImage, or null for none.
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY imageChanged)
    // Or the icon the import sheet `images` decodes for the app at `index`.
    Q_PROPERTY(quillmoss::MoveImportPresenter *images READ images WRITE setImages NOTIFY imagesChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)

public:
    explicit MoveIconImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QVariant source() const;
    void setSource(const QVariant &source);
    MoveImportPresenter *images() const { return m_images; }
    void setImages(MoveImportPresenter *images);
    int index() const { return m_index; }
    void setIndex(int index);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void imagesChanged();
    void indexChanged();

private:
    void fetch();

    QImage m_image;
    QImage m_given;
    QImage m_fetched;
    QPointer<MoveImportPresenter> m_images;
    int m_index = -1;
};

} // namespace quillmoss
