#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The check mark of an empty list, drawn from its start to `drawn` of its length with round ends
// and joins: the path of the art's geometry in its 64-point frame, scaled to the item.
class CheckMarkStroke : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CheckMark)
    Q_PROPERTY(double drawn READ drawn WRITE setDrawn NOTIFY drawnChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
public:
    explicit CheckMarkStroke(QQuickItem *parent = nullptr);

    double drawn() const { return m_drawn; }
    void setDrawn(double drawn);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void drawnChanged();
    void colorChanged();
    void lineWidthChanged();

private:
    double m_drawn = 1;
    QColor m_color = Qt::black;
    double m_lineWidth = 2.4;
};

} // namespace quillmoss
