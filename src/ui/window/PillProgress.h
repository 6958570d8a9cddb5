#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace quillmoss {

// The progress outline laid over the rescan control while a scan runs: a darker segment along a
// capsule's outline that fills with a known share or travels round while the total is unknown.
namespace PillProgress {

// One drawn piece of the outline, as shares of its length from its start.
struct Segment {
    double from = 0;
    double to = 0;

    friend bool operator==(const Segment &, const Segment &) = default;
};

// The pieces to draw at `t` (seconds on any continuous clock): one, or two when the travelling
// segment crosses the outline's start, so it never seems to jump.
QList<Segment> pillSegments(std::optional<double> fraction, double t, bool reduceMotion);

// The rescan arrow's angle in degrees at `t`: one turn every 1.1 s.
double arrowAngle(double t);

// Whether the view needs a frame clock: only the travelling segment moves.
bool animates(std::optional<double> fraction, bool reduceMotion);

// The outline of `rect` as a capsule starting at the middle of its top edge, running clockwise.
QPainterPath capsule(const QRectF &rect);

// The part of `path` between the shares `from` and `to` of its length.
QPainterPath trimmed(const QPainterPath &path, double from, double to);

} // namespace PillProgress

} // namespace quillmoss
