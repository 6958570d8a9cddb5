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

double springSlope(double response, double seconds)
{
    const double omega = 2 * std::numbers::pi / response;
    return omega * omega * seconds * std::exp(-omega * seconds);
}

struct Segment {
    QPointF control1;
    QPointF control2;
    QPointF end;
};

// Each piece is the cubic that meets the spring and its slope at both ends; its control points
// sit a third of the way along in time, so time runs evenly through it.
std::vector<Segment> springSegmentsOf(double response)
{
    const double run = Motion::springSeconds(response);
    std::vector<Segment> segments;
    for (int i = 0; i < springSegments; ++i) {
        const double u0 = springKnot(i);
        const double u1 = springKnot(i + 1);
        const double third = (u1 - u0) / 3;
        const double y0 = Motion::springValue(response, u0 * run);
        // The last point is the end itself; the thousandth left over closes within that piece.
        const double y1 = i + 1 == springSegments ? 1.0 : Motion::springValue(response, u1 * run);
        const double slope0 = springSlope(response, u0 * run) * run;
        const double slope1 = springSlope(response, u1 * run) * run;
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

double Motion::springValue(double response, double seconds)
{
    if (response <= 0 || seconds >= springSeconds(response))
        return 1;
    if (seconds <= 0)
        return 0;
    const double omegaT = 2 * std::numbers::pi / response * seconds;
    return 1 - (1 + omegaT) * std::exp(-omegaT);
}

double Motion::springSeconds(double response)
{
    return response > 0 ? 1.47 * response : 0;
}

QVariantList Motion::springSpline(double response)
{
    if (response <= 0)
        return easeOutSpline();
    QVariantList points;
    for (const Segment &segment : springSegmentsOf(response)) {
        for (const QPointF &point : {segment.control1, segment.control2, segment.end})
            points << point.x() << point.y();
    }
    return points;
}

QEasingCurve Motion::springCurve(double response)
{
    if (response <= 0)
        return easeOutCurve();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    for (const Segment &segment : springSegmentsOf(response))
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

void Motion::advanceFrame()
{
    if (m_driver)
        m_driver->advance();
}

void Motion::runOnDisplay()
{
    m_driver.reset();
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

int Motion::springDuration(double response) const
{
    return duration(springSeconds(response));
}

Motion *Motion::create(QQmlEngine *engine, QJSEngine *)
{
    return Foundation::singleton(engine, &Foundation::motion);
}

} // namespace quillmoss
