// How long a bus scan takes with nothing on the line: 247 IDs at 115200 8N1 with the default
// per-probe time-out, beside the most it may take, 1.15 x 247 x (per-probe time-out + the
// request's time on the wire).
#include "bench_figures.h"
#include "devsim_process.h"
#include "link/reply_framing.h"
#include "scan/bus_scan.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    DevsimProcess silentLine({"--silent"});
    constexpr int kBaud = 115200;
    ScanPlan plan;
    plan.portName = silentLine.path();
    plan.bauds = {kBaud};
    plan.formats = {*parseCharacterFormat(QStringLiteral("8N1"))};
    const int ids = plan.lastId - plan.firstId + 1;

    std::fprintf(stderr, "scan: %d IDs at %d 8N1 on a silent line\n", ids, kBaud);
    BusScan scan;
    QEventLoop loop;
    qint64 took = 0;
    QObject::connect(&scan, &BusScan::finished, &loop, [&](int, qint64 elapsedMs) {
        took = elapsedMs;
        loop.quit();
    });
    if (!scan.start(plan))
        qFatal("the scan did not start: %s", qPrintable(scan.errorString()));
    loop.exec();

    const int probeMs = BusScan::defaultProbeTimeoutMs(kBaud);
    const double bound = 1.15 * ids * (probeMs + reply_framing::wireTimeMs(8, kBaud));
    printFigure(QStringLiteral("scan of %1 IDs at %2 8N1, nothing on the line").arg(ids).arg(kBaud),
                durationText(double(took) * 1e6),
                QStringLiteral("<= %1").arg(durationText(bound * 1e6)));
    return 0;
}
