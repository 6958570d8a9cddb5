#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariant>

#include <QtQml/qqmlregistration.h>
#include <optional>

namespace quillmoss {

// The rescan control's progress outline: the capsule's track and its darker segment, painted at
// `time` (seconds); the view advances `time` only while the segment travels.
class PillProgressItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PillProgress)
    // A number from 0 to 1, or undefined while the total is unknown.
    Q_PROPERTY(QVariant fraction READ fraction WRITE setFraction NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY changed)
    Q_PROPERTY(bool animates READ animates NOTIFY changed)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY changed)
    Q_PROPERTY(QColor inkColor READ inkColor WRITE setInkColor NOTIFY changed)

public:
    explicit PillProgressItem(QQuickItem *parent = nullptr);

    QVariant fraction() const { return m_fraction; }
    void setFraction(const QVariant &fraction);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    double time() const { return m_time; }
    void setTime(double time);
    bool animates() const;
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &color);
    QColor inkColor() const { return m_inkColor; }
    void setInkColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    std::optional<double> knownFraction() const;
    void changedAndRepaint();

    QVariant m_fraction;
    bool m_reduceMotion = false;
    double m_time = 0;
    QColor m_trackColor;
    QColor m_inkColor;
};

} // namespace quillmoss
