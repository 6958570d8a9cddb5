#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// Lays its visible children out left to right at their implicit sizes and wraps them onto
// further lines within its width; each child is centred in its line's height. Its implicit
// width is the one line all children make, so a row whose width nobody sets stays on one line;
// its implicit height follows the lines at its current width.
class WrappingRow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
public:
    explicit WrappingRow(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal lineSpacing);

Q_SIGNALS:
    void spacingChanged();
    void lineSpacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    QList<QQuickItem *> laidOut() const;

    qreal m_spacing = 0;
    qreal m_lineSpacing = 0;
};

} // namespace quillmoss
