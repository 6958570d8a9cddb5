#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

class AppAppearance;

// The rules every animation follows: its curve and its length, and none at all under Reduce
// Motion. Views take durations from here; a binding that calls duration() or springDuration()
// reads `reduceMotion` first, so it follows a change of the setting:
//     duration: { Motion.reduceMotion; return Motion.duration(0.12); }
class Motion final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    // For `easing.bezierCurve` with `easing.type: Easing.BezierSpline`.
    Q_PROPERTY(QVariantList easeOut READ easeOutSpline CONSTANT)
    Q_PROPERTY(double crossFadeSeconds READ crossFade CONSTANT)
public:
    // A text that changes in place (a count, a title) cross-fades over this long.
    static constexpr double crossFadeSeconds = 0.15;
    static double crossFade() { return crossFadeSeconds; }

    // The ease-out curve: the cubic Bézier (0, 0), (0.58, 1), (1, 1).
    static QEasingCurve easeOutCurve();
    static QVariantList easeOutSpline();

    // A spring of `response` seconds with damping 1, `seconds` after it starts:
    // x(t) = 1 − (1 + ωt)e^(−ωt), with ω = 2π / response.
    static double springValue(double response, double seconds);
    // A spring runs until it is within 0.1 % of its end, which takes 1.47 responses.
    static double springSeconds(double response);
    // The spring over its run, time and value both scaled to 0...1, as cubic Bézier segments
    // (control, control, end) in the form of `easing.bezierCurve`.
    static QVariantList springSpline(double response);
    static QEasingCurve springCurve(double response);

    // `appearance` must outlive it.
    explicit Motion(const AppAppearance &appearance, QObject *parent = nullptr);

    bool reduceMotion() const;
    // In milliseconds; 0 under Reduce Motion.
    Q_INVOKABLE int duration(double seconds) const;
    Q_INVOKABLE int springDuration(double response) const;
    Q_INVOKABLE QVariantList spring(double response) const { return springSpline(response); }

    static Motion *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    void reduceMotionChanged();

private:
    const AppAppearance &m_appearance;
};

} // namespace quillmoss
