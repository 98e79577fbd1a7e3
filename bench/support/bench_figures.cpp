/*
 * Formats and prints benchmark figures. printFigure writes one tab-separated line per figure and
 * flushes it at once, so each line reaches the runner as it is made. percentile picks one order
 * statistic from a copy of the samples. The text helpers turn nanoseconds, ratios and bytes into
 * short readable values, and lineTimeNs gives the time a serial line adds.
 */
#include "bench_figures.h"

#include <algorithm>
#include <cstdio>

void printFigure(const QString& figure, const QString& value, const QString& target) {
    std::printf("%s\t%s\t%s\n", qPrintable(figure), qPrintable(value),
                qPrintable(target.isEmpty() ? QStringLiteral("-") : target));
    std::fflush(stdout);
}

qint64 percentile(std::vector<qint64> samples, double fraction) {
    if (samples.empty())
        return 0;
    // The index is the fraction times the count, truncated and capped at the last index: 11
    // samples at 0.5 give 5, the sixth smallest (the median), and a fraction of 1.0 gives 11,
    // capped to 10.
    const auto at = std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())));
    // nth_element only partly orders the vector, which was taken by value, so the caller's samples
    // keep their order.
    std::nth_element(samples.begin(), samples.begin() + qsizetype(at), samples.end());
    return samples[at];
}

QString durationText(double ns) {
    if (ns >= 1e6)
        return QStringLiteral("%1 ms").arg(ns / 1e6, 0, 'f', 2);
    return QStringLiteral("%1 us").arg(ns / 1e3, 0, 'f', 1);
}

QString ratioText(double ratio) {
    return QString::number(ratio, 'f', 2);
}

QString mebibytesText(double bytes) {
    return QStringLiteral("%1 MiB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

double lineTimeNs(int bytes, int baudRate) {
    constexpr int kBitsPerByte = 10;
    // The product is a double from the first factor on, so large byte counts do not overflow an
    // int: 100 bytes at 9600 baud give 1e9 * 1000 / 9600 ≈ 104,166,667 ns.
    return 1e9 * bytes * kBitsPerByte / baudRate;
}

QString lineTimesText(int bytes) {
    return QStringLiteral("line: %1 at 9600, %2 at 115200 baud")
        .arg(durationText(lineTimeNs(bytes, 9600)), durationText(lineTimeNs(bytes, 115200)));
}
