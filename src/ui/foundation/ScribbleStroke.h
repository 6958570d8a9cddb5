#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The underline's stroke, trimmed to the part from its start to `drawn` of its length: round
// caps and joins, in `color` at `lineWidth`. The item reaches `bleed` beyond the band on every
// side, so that the caps and the loop's bulge are not cut off: its band is the item less that.
class ScribbleStroke : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Scribble)
    Q_PROPERTY(double drawn READ drawn WRITE setDrawn NOTIFY drawnChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(double bleed READ bleed NOTIFY lineWidthChanged)
    // Seconds from being shown to fully drawn in.
    Q_PROPERTY(double drawInSeconds READ drawInSeconds CONSTANT)
public:
    explicit ScribbleStroke(QQuickItem *parent = nullptr);

    double drawn() const { return m_drawn; }
    void setDrawn(double drawn);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    double bleed() const { return m_lineWidth; }
    double drawInSeconds() const;

    // How much is drawn `seconds` after being shown.
    Q_INVOKABLE double drawnAt(double seconds) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void drawnChanged();
    void colorChanged();
    void lineWidthChanged();

private:
    double m_drawn = 1;
    QColor m_color = Qt::black;
    double m_lineWidth = 3.5;
};

} // namespace quillmoss
