#include "ui/foundation/Motion.h"

#include "ui/foundation/AppAppearance.h"
#include "ui/foundation/ClockAnimationDriver.h"
#include "ui/foundation/Foundation.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quillmoss {

namespace {

// Qt 6.4 keeps room for ten pieces of a spline and writes past it with more. Ten pieces, closer
// together where the spring bends most, keep within a thousandth of it everywhere.
constexpr int springSegments = 10;

double springKnot(int i)
{
    return std::pow(double(i) / springSegments, 1.5);
}

// The damping fraction as the formulas take it: 1 unless strictly between 0 and 1.
double dampingOf(Spring spring)
{
    return spring.damping > 0 && spring.damping < 1 ? spring.damping : 1;
}

double omegaOf(Spring spring)
{
    return 2 * std::numbers::pi / spring.response;
}

// The distance from the end at `seconds`, signed: 1 at the start, below 0 while it overshoots.
double springGap(Spring spring, double seconds)
{
    const double omega = omegaOf(spring);
    const double zeta = dampingOf(spring);
    if (zeta == 1)
        return (1 + omega * seconds) * std::exp(-omega * seconds);
    const double swing = omega * std::sqrt(1 - zeta * zeta);
    return std::exp(-zeta * omega * seconds)
           * (std::cos(swing * seconds) + zeta * omega / swing * std::sin(swing * seconds));
}

struct Segment {
    QPointF control1;
    QPointF control2;
    QPointF end;
};

// Each piece is the cubic that meets the spring and its slope at both ends; its control points
// sit a third of the way along in time, so time runs evenly through it.
std::vector<Segment> springSegmentsOf(Spring spring)
{
    const double run = Motion::springSeconds(spring);
    std::vector<Segment> segments;
    for (int i = 0; i < springSegments; ++i) {
        const double u0 = springKnot(i);
        const double u1 = springKnot(i + 1);
        const double third = (u1 - u0) / 3;
        const double y0 = Motion::springValue(spring, u0 * run);
        // The last point is the end itself; the thousandth left over closes within that piece.
        const double y1 = i + 1 == springSegments ? 1.0 : Motion::springValue(spring, u1 * run);
        const double slope0 = Motion::springVelocity(spring, u0 * run) * run;
        const double slope1 = Motion::springVelocity(spring, u1 * run) * run;
        segments.push_back({{u0 + third, y0 + slope0 * third}, {u1 - third, y1 - slope1 * third}, {u1, y1}});
    }
    return segments;
}

} // namespace

QEasingCurve Motion::easeOutCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QVariantList Motion::easeOutSpline()
{
    return {0.0, 0.0, 0.58, 1.0, 1.0, 1.0};
}

double Motion::springValue(Spring spring, double seconds)
{
    if (spring.response <= 0 || seconds >= springSeconds(spring))
        return 1;
    if (seconds <= 0)
        return 0;
    return 1 - springGap(spring, seconds);
}

double Motion::springVelocity(Spring spring, double seconds)
{
    if (spring.response <= 0 || seconds <= 0 || seconds >= springSeconds(spring))
        return 0;
    const double omega = omegaOf(spring);
    const double zeta = dampingOf(spring);
    if (zeta == 1)
        return omega * omega * seconds * std::exp(-omega * seconds);
    const double swing = omega * std::sqrt(1 - zeta * zeta);
    return omega * omega / swing * std::exp(-zeta * omega * seconds) * std::sin(swing * seconds);
}

double Motion::springSeconds(Spring spring)
{
    if (spring.response <= 0)
        return 0;
    const double zeta = dampingOf(spring);
    if (zeta == 1)
        return 1.47 * spring.response;
    // Its swings stay within e^(−ζωt) / √(1 − ζ²) of the end; from where that bound reaches
    // 0.1 %, step back to the last moment the spring itself is further away.
    const double omega = omegaOf(spring);
    const double bound = std::log(1000 / std::sqrt(1 - zeta * zeta)) / (zeta * omega);
    constexpr int steps = 4000;
    for (int i = steps; i > 0; --i) {
        if (std::abs(springGap(spring, bound * i / steps)) > 0.001)
            return bound * (i + 1) / steps;
    }
    return bound;
}

double Motion::springOvershoot(Spring spring)
{
    const double zeta = dampingOf(spring);
    if (spring.response <= 0 || zeta == 1)
        return 0;
    // The first swing past the end is the widest: half a period of ω' in.
    return std::exp(-std::numbers::pi * zeta / std::sqrt(1 - zeta * zeta));
}

QVariantList Motion::springSpline(Spring spring)
{
    if (spring.response <= 0)
        return easeOutSpline();
    QVariantList points;
    for (const Segment &segment : springSegmentsOf(spring)) {
        for (const QPointF &point : {segment.control1, segment.control2, segment.end})
            points << point.x() << point.y();
    }
    return points;
}

QEasingCurve Motion::springCurve(Spring spring)
{
    if (spring.response <= 0)
        return easeOutCurve();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    for (const Segment &segment : springSegmentsOf(spring))
        curve.addCubicBezierSegment(segment.control1, segment.control2, segment.end);
    return curve;
}

Motion::Motion(const AppAppearance &appearance, QObject *parent)
    : QObject(parent)
    , m_appearance(appearance)
{
    connect(&appearance, &AppAppearance::accessibilityChanged, this, [this, last = reduceMotion()]() mutable {
        if (reduceMotion() == last)
            return;
        last = reduceMotion();
        Q_EMIT reduceMotionChanged();
    });
}

Motion::~Motion() = default;

void Motion::runOn(const Clock &clock)
{
    m_driver.reset();
    m_driver = std::make_unique<ClockAnimationDriver>(clock);
}

void Motion::runOnDisplay()
{
    m_driver.reset();
}

void Motion::advanceFrame()
{
    if (m_driver)
        m_driver->advance();
}

bool Motion::reduceMotion() const
{
    return m_appearance.reduceMotion();
}

int Motion::milliseconds(double seconds) const
{
    if (!(seconds > 0))
        return 0;
    // No animation of the app runs for minutes; a longer one is a mistake kept from overflowing.
    return int(std::lround(std::min(seconds, 600.0) * 1000));
}

int Motion::duration(double seconds) const
{
    return reduceMotion() ? 0 : milliseconds(seconds);
}

int Motion::springDuration(Spring spring) const
{
    return duration(springSeconds(spring));
}

Motion *Motion::create(QQmlEngine *engine, QJSEngine *)
{
    return Foundation::singleton(engine, &Foundation::motion);
}

} // namespace quillmoss
