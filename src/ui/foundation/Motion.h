#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

class AppAppearance;
class Clock;
class ClockAnimationDriver;

// The rules every animation follows: its curve and its length, and none at all under Reduce
// Motion. A view binds whether an animation runs to `reduceMotion` (a Behavior's `enabled`, or
// a check before start()) and takes its length from milliseconds() or springMilliseconds(),
// which do not depend on the setting, so both follow a change of it:
//     Behavior on x { enabled: !Motion.reduceMotion; NumberAnimation { duration: Motion.milliseconds(0.12) } }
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
    ~Motion() override;

    bool reduceMotion() const;
    // The length of a motion in milliseconds, whatever the setting.
    Q_INVOKABLE int milliseconds(double seconds) const;
    Q_INVOKABLE int springMilliseconds(double response) const { return milliseconds(springSeconds(response)); }
    // For C++, which reads the length when a motion starts: 0 under Reduce Motion.
    int duration(double seconds) const;
    int springDuration(double response) const;
    Q_INVOKABLE QVariantList spring(double response) const { return springSpline(response); }

    static Motion *create(QQmlEngine *engine, QJSEngine *);

    // The views' animations, their timers among them, follow the display's frames until they
    // are put on `clock`: from then on they move only at advanceFrame(), by as far as the clock
    // moved since the last frame, so a test sees exactly the frames it asks for. `clock` must
    // outlive this, or the next runOn().
    void runOn(const Clock &clock);
    void advanceFrame();
    // Back to the display's frames.
    void runOnDisplay();

Q_SIGNALS:
    void reduceMotionChanged();

private:
    const AppAppearance &m_appearance;
    std::unique_ptr<ClockAnimationDriver> m_driver;
};

} // namespace quillmoss
