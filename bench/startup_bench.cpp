// Start-up of the window as a fresh process: from starting the program until it reports the
// window shown with its port list filled, and its peak memory by then. COM1 is a pseudo-terminal,
// as with the run command, so that the machine's own serial devices are not touched.
#include "bench_figures.h"
#include "pty_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

namespace {

constexpr int kRuns = 11;

struct Startup {
    qint64 shownNs;
    qint64 peakResidentBytes;
};

Startup startOnce(const QProcessEnvironment& environment) {
    QProcess probe;
    probe.setProgram(QStringLiteral(TARVEX_STARTUP_PROBE_PATH));
    probe.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    probe.start();
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(10000))
            qFatal("startup_probe reported nothing: %s", probe.readAllStandardError().constData());
    }
    const qint64 shownNs = clock.nsecsElapsed();
    const QList<QByteArray> report = probe.readLine().trimmed().split(' ');
    probe.waitForFinished(10000);
    if (report.size() != 3 || report[0] != "shown" || report[1].toInt() < 1)
        qFatal("startup_probe reported \"%s\", not a shown window with a port",
               report.join(' ').constData());
    return {shownNs, report[2].toLongLong()};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    PtyPeer port;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int n = 2; n <= 9; ++n)
        environment.remove(QStringLiteral("TARVEX_COM%1").arg(n));
    environment.insert(QStringLiteral("TARVEX_COM1"), port.path());

    std::fprintf(stderr, "start-up: %d runs\n", kRuns);
    std::vector<qint64> times;
    std::vector<qint64> peaks;
    for (int run = 0; run < kRuns; ++run) {
        const Startup startup = startOnce(environment);
        times.push_back(startup.shownNs);
        peaks.push_back(startup.peakResidentBytes);
    }
    printFigure(QStringLiteral("start-up to window shown, ports listed (median of %1)").arg(kRuns),
                durationText(double(percentile(times, 0.5))), QStringLiteral("< 500 ms"));
    printFigure(QStringLiteral("start-up peak memory, resident (median of %1)").arg(kRuns),
                mebibytesText(double(percentile(peaks, 0.5))));
    return 0;
}
