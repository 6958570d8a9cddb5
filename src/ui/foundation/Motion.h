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

// A spring as a motion is asked for: `response` is the period in seconds it would swing with
// without damping, `damping` the fraction of the damping that stops it swinging at all. At 1 it
// comes to rest without passing its end; below 1 it overshoots and swings back, the less damped
// the further (0.9 passes its end by 0.15 %, 0.6 by nearly a tenth).
struct Spring {
    constexpr Spring(double response, double damping = 1)
        : response(response)
        , damping(damping)
    {}

    double response;
    double damping;
};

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

    // Where a spring from 0 to 1 is `seconds` after it starts. With ω = 2π / response and
    // ζ = damping: at ζ = 1, x(t) = 1 − (1 + ωt)e^(−ωt); below, with ω' = ω√(1 − ζ²),
    // x(t) = 1 − e^(−ζωt)(cos ω't + ζω/ω' sin ω't). A damping outside (0, 1] counts as 1.
    static double springValue(Spring spring, double seconds);
    // How fast it moves then, in units per second.
    static double springVelocity(Spring spring, double seconds);
    // A spring runs until it stays within 0.1 % of its end: 1.47 responses at damping 1, longer
    // the more it swings.
    static double springSeconds(Spring spring);
    // The furthest it passes its end, as a fraction of the way: 0 at damping 1.
    static double springOvershoot(Spring spring);
    // The spring over its run, time scaled to 0...1 and value from 0 to 1 (above 1 while it
    // overshoots), as cubic Bézier segments (control, control, end) in the form of
    // `easing.bezierCurve`. A curve rather than Qt's SpringAnimation, which steps its own physics
    // from frame to frame: the curve has a known length, so it can run in a transition beside
    // other animations and be drawn at any moment of a clock.
    static QVariantList springSpline(Spring spring);
    static QEasingCurve springCurve(Spring spring);

    // `appearance` must outlive it.
    explicit Motion(const AppAppearance &appearance, QObject *parent = nullptr);
    ~Motion() override;

    bool reduceMotion() const;
    // The length of a motion in milliseconds, whatever the setting.
    Q_INVOKABLE int milliseconds(double seconds) const;
    Q_INVOKABLE int springMilliseconds(double response, double damping = 1) const
    {
        return milliseconds(springSeconds({response, damping}));
    }
    // For C++, which reads the length when a motion starts: 0 under Reduce Motion.
    int duration(double seconds) const;
    int springDuration(Spring spring) const;
    Q_INVOKABLE QVariantList spring(double response, double damping = 1) const
    {
        return springSpline({response, damping});
    }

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
