#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A hand-drawn stroke, trimmed to the part from its start to `drawn` of its length: round caps
// and joins, in `color` at `lineWidth`.
//
// Without `points` it is the underline's scribble. The item reaches `bleed` beyond the band on
// every side, so that the caps and the loop's bulge are not cut off: its band is the item less
// that. With `points` it is the line through them instead (a check mark), given in a square
// `frame` points wide that is scaled, line width and all, to the item's shorter side.
class ScribbleStroke : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Scribble)
    Q_PROPERTY(double drawn READ drawn WRITE setDrawn NOTIFY drawnChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(double frame READ frame WRITE setFrame NOTIFY frameChanged)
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
    QVariantList points() const;
    void setPoints(const QVariantList &points);
    double frame() const { return m_frame; }
    // Also the item's implicit size.
    void setFrame(double frame);
    double bleed() const { return m_lineWidth; }
    double drawInSeconds() const;

    // How much is drawn `seconds` after being shown.
    Q_INVOKABLE double drawnAt(double seconds) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void drawnChanged();
    void colorChanged();
    void lineWidthChanged();
    void pointsChanged();
    void frameChanged();

private:
    double m_drawn = 1;
    QColor m_color = Qt::black;
    double m_lineWidth = 3.5;
    QList<QPointF> m_points;
    double m_frame = 0;

    void paintUnderline(QPainter &painter) const;
    void paintLine(QPainter &painter) const;
};

} // namespace quillmoss
