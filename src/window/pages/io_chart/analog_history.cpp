#include "window/pages/io_chart/analog_history.h"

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
