// Polling 10 holding registers as fast as the line allows, as tarvex-cli's read --poll 0 does it,
// against the simulated device at 115200 baud with a reply delay: samples a second beside what
// the frames' time on a real line plus the device's delay allow. A pseudo-terminal carries the
// bytes at once, so the delay alone bounds it here; that ceiling is printed too.
#include "bench_figures.h"
#include "devsim_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <cstdio>

namespace {

constexpr int kBaud = 115200;
constexpr int kDelayMs = 5;
constexpr int kSamples = 600;
constexpr int kRegisters = 10;
constexpr int kRequestBytes = 8;
constexpr int kReplyBytes = 5 + 2 * kRegisters;

// The CSV lines' times, in ms since the epoch.
QList<qint64> sampleTimes(const QByteArray& csv) {
    QList<qint64> times;
    for (const QByteArray& line : csv.split('\n').mid(1)) {
        if (line.isEmpty())
            continue;
        const QDateTime time =
            QDateTime::fromString(QString::fromLatin1(line.split(';').first()), Qt::ISODateWithMs);
        times.append(time.toMSecsSinceEpoch());
    }
    return times;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    DevsimProcess device({"--delay", QString::number(kDelayMs)});
    std::fprintf(stderr, "polling %d registers %d times, device delay %d ms\n", kRegisters,
                 kSamples, kDelayMs);
    QProcess cli;
    cli.start(QStringLiteral(TARVEX_CLI_PATH),
              {"--port", device.path(), "read", "--function", "3", "--address", "0x1000", "--count",
               QString::number(kRegisters), "--poll", "0", "--samples", QString::number(kSamples)});
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
        qFatal("tarvex-cli failed: %s", cli.readAllStandardError().constData());
    const QList<qint64> times = sampleTimes(cli.readAllStandardOutput());
    if (times.size() != kSamples)
        qFatal("%lld samples printed, not %d", qint64(times.size()), kSamples);

    const double seconds = double(times.last() - times.first()) / 1000.0;
    const double perSecond = double(kSamples - 1) / seconds;
    const double lineNs = lineTimeNs(kRequestBytes + kReplyBytes, kBaud);
    const double allowed = 1e9 / (lineNs + kDelayMs * 1e6);
    const double delayOnly = 1000.0 / kDelayMs;
    const QString what = QStringLiteral("poll of %1 holding registers at %2, device delay %3 ms")
                             .arg(kRegisters)
                             .arg(kBaud)
                             .arg(kDelayMs);
    printFigure(what + QStringLiteral(", samples a second"), QString::number(perSecond, 'f', 1),
                QStringLiteral(">= %1 (0.9 x wire time + delay)").arg(0.9 * allowed, 0, 'f', 1));
    printFigure(what + QStringLiteral(", ratio to wire time + delay"),
                ratioText(perSecond / allowed), QStringLiteral(">= 0.90"));
    printFigure(what + QStringLiteral(", ratio to the delay alone (a pty's ceiling)"),
                ratioText(perSecond / delayOnly));
    return 0;
}
