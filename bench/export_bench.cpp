// The export for the network server over 10,000, 20,000 and 30,000 programmed rows: its time per
// row must stay about flat as the job grows, that is the whole grows linearly; and 30,000 rows
// written to a file, as the page and tarvex-cli write them.
#include "bench_figures.h"
#include "bench_jobs.h"

#include "batch/node_export.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kSizes[] = {10000, 20000, 30000};
constexpr int kRuns = 5;

QString rowsText(int rows) {
    return QLocale(QLocale::English).toString(rows) + QStringLiteral(" rows");
}

// The median time per row of node_export::text.
double textTimePerRow(const QList<JobRow>& rows) {
    std::vector<qint64> times;
    // Runs kRuns + 1 times and drops the first, so the median is taken over exactly kRuns timed
    // runs.
    for (int run = 0; run <= kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray text = node_export::text(rows);
        const qint64 elapsed = timer.nsecsElapsed();
        // A complete export has one newline more than there are rows, for example 10,001 for
        // 10,000 rows; anything else stops the bench before a wrong time is counted.
        if (text.count('\n') != rows.size() + 1)
            qFatal("the export holds %lld lines for %lld rows", qlonglong(text.count('\n')),
                   qlonglong(rows.size()));
        if (run > 0) // the first warms the caches
            times.push_back(elapsed);
    }
    // The median nanoseconds shared over the rows: a median of 50 ms for 10,000 rows gives 5,000
    // ns per row.
    return double(percentile(times, 0.5)) / double(rows.size());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "export: %d runs at each size\n", kRuns);
    std::vector<double> perRow;
    // Kept outside the loop so that, after it, it still holds the largest size (30,000 rows) for
    // the file writes below.
    QList<JobRow> rows;
    for (const int size : kSizes) {
        rows = bench_jobs::programmedRows(size);
        perRow.push_back(textTimePerRow(rows));
        printFigure(QStringLiteral("export text, %1 programmed: time per row (median of %2)")
                        .arg(rowsText(size))
                        .arg(kRuns),
                    durationText(perRow.back()));
    }
    // Last size over first: if the time per row stays flat this is near 1, while quadratic work
    // would triple the time per row from 10,000 to 30,000 rows, hence the 3.
    printFigure(QStringLiteral("export text, time per row, ratio %1 / %2")
                    .arg(rowsText(kSizes[2]), rowsText(kSizes[0])),
                ratioText(perRow.back() / perRow.front()),
                QStringLiteral("<= 1.5 (3 if quadratic)"));

    QTemporaryDir dir;
    std::vector<qint64> writes;
    for (int run = 0; run < kRuns; ++run) {
        // Each run writes its own file in the temporary folder, so no run writes over an earlier
        // one's output.
        const node_export::Target target{
            dir.filePath(QStringLiteral("export-%1.csv").arg(run)), {}, false};
        QElapsedTimer timer;
        timer.start();
        const auto written = node_export::write(target, rows);
        // The time is taken before the result is checked, so the checks do not count toward the
        // write.
        writes.push_back(timer.nsecsElapsed());
        if (const auto* why = std::get_if<QString>(&written))
            qFatal("the export was not written: %s", qPrintable(*why));
        // A write that succeeds gives the number of rows it wrote, which must match every row
        // handed to it.
        if (std::get<int>(written) != rows.size())
            qFatal("the export holds %d rows of %lld", std::get<int>(written),
                   qlonglong(rows.size()));
    }
    printFigure(QStringLiteral("export write, %1 to a file (median of %2)")
                    .arg(rowsText(int(rows.size())))
                    .arg(kRuns),
                durationText(double(percentile(writes, 0.5))));
    return 0;
}
