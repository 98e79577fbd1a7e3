// Instructions that the export for the network server costs over a given number of programmed
// rows. Run under callgrind (bench/run does), which counts only node_export::text: its time per
// row moves with the machine's load and with how much of the rows its caches hold, its
// instructions per row do not, so they show whether it grows linearly.
//   export_instructions_bench <rows>
#include "bench_jobs.h"

#include "batch/node_export.h"

#include <QCoreApplication>
#include <cstdio>
#include <valgrind/callgrind.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: export_instructions_bench <rows>");
    const int size = QByteArray(argv[1]).toInt();
    const QList<JobRow> rows = bench_jobs::programmedRows(size);
    CALLGRIND_TOGGLE_COLLECT;
    const QByteArray text = node_export::text(rows);
    CALLGRIND_TOGGLE_COLLECT;
    if (text.count('\n') != size + 1)
        qFatal("the export holds %lld lines for %d rows", qlonglong(text.count('\n')), size);
    std::printf("%d\n", size);
    return 0;
}
