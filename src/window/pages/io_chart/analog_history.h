#pragma once

#include <QList>
#include <QPointF>
#include <array>

// The analog values read in the last ten minutes, per channel: (milliseconds since the epoch,
// value) points, oldest first. Bounded in time and in count, so that a fast cyclic read over a
// long day holds no more than the chart can show.
class AnalogHistory {
public:
    static constexpr qint64 kSpanMs = 10 * 60 * 1000;
    // Ten minutes at twenty reads a second per channel.
    static constexpr qsizetype kMaxPoints = 12'000;
    static constexpr std::size_t kChannels = 16;

    // Adds a value read at `msecs`; drops what is older than the span before it, or beyond the
    // count. Returns how many of the oldest points went.
    qsizetype append(std::size_t channel, qint64 msecs, double value);

    const QList<QPointF>& points(std::size_t channel) const { return points_[channel]; }

private:
    std::array<QList<QPointF>, kChannels> points_;
};

// Where the line through `points` breaks: before each point that came more than three times the
// interval before it after its predecessor, as when a cyclic read stopped and started again.
// Returns the positions where pieces start, 0 first.
QList<qsizetype> lineStarts(const QList<QPointF>& points);

// Whether the line breaks before the last of `points`.
bool breaksBeforeLast(const QList<QPointF>& points);
