#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// What every benchmark reports: one line per figure on standard output, "figure<TAB>value<TAB>
// target", which bench/run lays out as one table. Progress goes to standard error.
void printFigure(const QString& figure, const QString& value, const QString& target = {});

// The sample below which `fraction` of the samples lie (0.5 the median, 0.9 the 90th percentile).
qint64 percentile(std::vector<qint64> samples, double fraction);

// Nanoseconds as "12.3 us" or "4.56 ms", whichever reads better.
QString durationText(double ns);

// A ratio as "1.07".
QString ratioText(double ratio);

// Bytes as "41.2 MiB".
QString mebibytesText(double bytes);

// How long `bytes` take on a real serial line, 10 bits per byte (start, 8 data, stop).
double lineTimeNs(int bytes, int baudRate);

// "7.29 ms at 9600, 0.61 ms at 115200 baud": what a real line adds, beside a latency.
QString lineTimesText(int bytes);
