#pragma once

#include <QImage>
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

public:
    explicit MoveIconImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QVariant source() const;
    void setSource(const QVariant &source);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
};

} // namespace quillmoss
