/*
 * Turns a progress share and a bar's size into the place and width of the coloured part. The
 * setters store their input and signal only when it differs; span() then picks the fill, the
 * resting segment or the sweep from that state, and the header's segment getters cut the result to
 * the bar. A new share or motion setting emits both signals, because it can change which of the
 * three is drawn.
 */
#include "ui/pages/CapsuleGeometry.h"

#include "ui/pages/ProgressTexts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace quillmoss {

namespace {

// The segment takes this share of the bar, and one sweep takes this long.
constexpr double segmentShare = 0.28;
constexpr double sweepSeconds = 1.5;

double easeInOut(double p)
{
    // The two cubic halves meet at p = 0.5, where both give 0.5.
    return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
}

} // namespace

CapsuleGeometry::Span CapsuleGeometry::filled(double fraction, double width, double height)
{
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // The width never falls below the height: a share of 0.03 in a 100 by 6 bar gives 6, not 3.
    return {0, std::max(width * clamped, height)};
}

CapsuleGeometry::Span CapsuleGeometry::still(double width)
{
    const double segment = segmentShare * width;
    // A third of the free room lies before the segment: width 100 gives a segment of 28 at x = 24.
    return {(width - segment) / 3, segment};
}

CapsuleGeometry::Span CapsuleGeometry::sweeping(double width, double height, double seconds)
{
    const double a = seconds / sweepSeconds;
    const double p = a - std::trunc(a);
    const double segment = std::max(segmentShare * width, 3 * height);
    // The segment starts and ends a sweep just outside the bar, so the jump back is not seen. For
    // width 100, height 4 and 0.75 s, p is 0.5 and the segment of 28 lies centred at x = 36.
    return {(width + segment) * easeInOut(p) - segment, segment};
}

std::optional<double> CapsuleGeometry::fractionOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number;
}

CapsuleGeometry::Span CapsuleGeometry::cutToBar(Span span, double width)
{
    // Both ends are clamped separately, so a span at -10 of width 28 becomes 0 and 18.
    const double start = std::clamp(span.x, 0.0, width);
    const double end = std::clamp(span.x + span.width, 0.0, width);
    return {start, end - start};
}

template <typename T>
void CapsuleGeometry::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void CapsuleGeometry::setWidth(double width)
{
    assign(m_width, width);
}

void CapsuleGeometry::setHeight(double height)
{
    assign(m_height, height);
}

void CapsuleGeometry::setFraction(const QVariant &fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    Q_EMIT shareChanged();
    Q_EMIT changed();
}

void CapsuleGeometry::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == m_reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    Q_EMIT shareChanged();
    Q_EMIT changed();
}

void CapsuleGeometry::setShown(double shown)
{
    assign(m_shown, shown);
}

void CapsuleGeometry::setSeconds(double seconds)
{
    assign(m_seconds, seconds);
}

void CapsuleGeometry::showFrameAt(double unixMilliseconds)
{
    setSeconds(unixMilliseconds / 1000 - referenceDateOffset);
}

double CapsuleGeometry::target() const
{
    return std::clamp(fractionOf(m_fraction).value_or(0), 0.0, 1.0);
}

CapsuleGeometry::Span CapsuleGeometry::span() const
{
    // The fill uses the animated share, not m_fraction, which only decides whether a share is
    // known.
    if (known())
        return filled(m_shown, m_width, m_height);
    if (m_reduceMotion)
        return still(m_width);
    return sweeping(m_width, m_height, m_seconds);
}

QString CapsuleGeometry::percentText() const
{
    const std::optional<double> fraction = fractionOf(m_fraction);
    return fraction ? ProgressTexts::percent(*fraction) : QString();
}

QString CapsuleGeometry::accessibleName() const
{
    return known() ? percentText() : QCoreApplication::translate("Quillmoss", "In progress");
}

} // namespace quillmoss
