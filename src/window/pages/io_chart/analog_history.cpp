/*
 * Keeps each channel's points trimmed by age and count, and finds where a channel's line breaks by
 * comparing each gap with the interval before it.
 */
#include "window/pages/io_chart/analog_history.h"

// Stale points are counted only from the front. The new point is never stale: it is not older than
// its own span, and it alone cannot exceed the count.
qsizetype AnalogHistory::append(std::size_t channel, qint64 msecs, double value) {
    QList<QPointF>& points = points_[channel];
    points.append(QPointF(double(msecs), value));
    const double oldest = double(msecs - kSpanMs);
    qsizetype stale = 0;
    while (stale < points.size() &&
           (points[stale].x() < oldest || points.size() - stale > kMaxPoints))
        ++stale;
    points.remove(0, stale);
    return stale;
}

namespace {

// A gap longer than this many of the intervals before it breaks the line.
constexpr double kGapIntervals = 3.0;

// Needs two predecessors. Example: points at 0, 100 and 500 ms break, because 400 > 3 × 100;
// points at 0, 100 and 300 ms do not.
bool breaksBefore(const QList<QPointF>& points, qsizetype at) {
    if (at < 2)
        return false;
    const double gap = points[at].x() - points[at - 1].x();
    const double interval = points[at - 1].x() - points[at - 2].x();
    return gap > kGapIntervals * interval;
}

} // namespace

// Position 0 is always returned, even for an empty list.
QList<qsizetype> lineStarts(const QList<QPointF>& points) {
    QList<qsizetype> starts{0};
    for (qsizetype at = 2; at < points.size(); ++at) {
        if (breaksBefore(points, at))
            starts.append(at);
    }
    return starts;
}

// With fewer than three points the position is under 2, so the answer is false; for an empty list
// it is -1.
bool breaksBeforeLast(const QList<QPointF>& points) {
    return breaksBefore(points, points.size() - 1);
}
