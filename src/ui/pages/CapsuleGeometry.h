#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

// Where the coloured part of a progress capsule lies inside a bar `width` wide and `height`
// high: a known share fills from the leading edge and never shrinks below a dot; an unknown
// share is a segment, still under Reduce Motion, otherwise sweeping across once every 1.5 s.
// The view feeds it the bar's size, the share, the share as it animates toward it, and the time
// of each frame while `moving`.
class CapsuleGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
    // A number, or undefined (or null, or NaN) for an unknown share.
    Q_PROPERTY(QVariant fraction READ fraction WRITE setFraction NOTIFY shareChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY shareChanged)
    // The known share clamped to 0...1, for the view to animate; 0 while unknown.
    Q_PROPERTY(double target READ target NOTIFY shareChanged)
    // The animated share the fill is drawn at.
    Q_PROPERTY(double shown READ shown WRITE setShown NOTIFY changed)
    // Seconds since 2001-01-01 00:00 UTC of the frame being drawn.
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY changed)
    Q_PROPERTY(bool known READ known NOTIFY shareChanged)
    // Whether the view must redraw every frame.
    Q_PROPERTY(bool moving READ moving NOTIFY shareChanged)
    // The coloured part cut to the bar, so that its ends round as the bar's do.
    Q_PROPERTY(double segmentX READ segmentX NOTIFY changed)
    Q_PROPERTY(double segmentWidth READ segmentWidth NOTIFY changed)
    // The share as a percentage of the user's locale; empty while unknown.
    Q_PROPERTY(QString percentText READ percentText NOTIFY shareChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY shareChanged)
public:
    struct Span {
        double x = 0;
        double width = 0;
        friend bool operator==(const Span &, const Span &) = default;
    };

    // Seconds from the Unix epoch to 2001-01-01 00:00 UTC.
    static constexpr double referenceDateOffset = 978307200;

    static Span filled(double fraction, double width, double height);
    static Span still(double width);
    static Span sweeping(double width, double height, double seconds);
    static std::optional<double> fractionOf(const QVariant &value);
    static Span cutToBar(Span span, double width);

    using QObject::QObject;

    double width() const { return m_width; }
    void setWidth(double width);
    double height() const { return m_height; }
    void setHeight(double height);
    QVariant fraction() const { return m_fraction; }
    void setFraction(const QVariant &fraction);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    double shown() const { return m_shown; }
    void setShown(double shown);
    double seconds() const { return m_seconds; }
    void setSeconds(double seconds);
    // A frame drawn at this time of the system clock.
    Q_INVOKABLE void showFrameAt(double unixMilliseconds);

    double target() const;
    bool known() const { return fractionOf(m_fraction).has_value(); }
    bool moving() const { return !known() && !m_reduceMotion; }
    double segmentX() const { return cutToBar(span(), m_width).x; }
    double segmentWidth() const { return cutToBar(span(), m_width).width; }
    QString percentText() const;
    QString accessibleName() const;

Q_SIGNALS:
    // Where the coloured part lies; the animated share and the frames move it.
    void changed();
    // The share or the motion setting: what the view animates toward and whether it sweeps.
    void shareChanged();

private:
    Span span() const;
    template <typename T>
    void assign(T &field, const T &value);

    double m_width = 0;
    double m_height = 0;
    QVariant m_fraction;
    bool m_reduceMotion = false;
    double m_shown = 0;
    double m_seconds = 0;
};

} // namespace quillmoss
