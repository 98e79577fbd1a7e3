#include "cli/commands.h"
#include "cli/console.h"

#include "device/json_text.h"
#include "frame/hex_text.h"
#include "scan/bus_scan.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

bool stderrIsTerminal() {
    return isatty(fileno(stderr)) != 0;
}

QString foundLine(const ScanHit& hit) {
    QString line = QStringLiteral("found id=%1").arg(hex_text::byteText(hit.id));
    if (hit.line.format)
        line +=
            QStringLiteral(" baud=%1 format=%2").arg(hit.line.baud).arg(hit.line.format->text());
    return line + QStringLiteral(" model=%1\n").arg(hit.model);
}

// {"id":"2A","baud":19200,"format":"8E1","model":"..."}, in that order; no baud and format over
// TCP, where the gateway sets the line.
QString foundObject(const ScanHit& hit) {
    QString object = QStringLiteral("{\"id\":") + json_text::compact(hex_text::byteText(hit.id));
    if (hit.line.format) {
        object += QStringLiteral(",\"baud\":%1,\"format\":").arg(hit.line.baud) +
                  json_text::compact(hit.line.format->text());
    }
    return object + QStringLiteral(",\"model\":") + json_text::compact(hit.model) + u'}';
}

// Progress on standard error: one refreshed line on a terminal, otherwise a line each time the
// scan moves to another line setting, so that a log does not fill with every probe.
class ProgressReport {
public:
    void update(int done, int total, const ScanLine& line, qint64 msLeft) {
        const QString text = QStringLiteral("%1% %2, at most %3 s left")
                                 .arg(total ? 100 * done / total : 100)
                                 .arg(line.text())
                                 .arg((msLeft + 999) / 1000);
        if (terminal_) {
            std::fprintf(stderr, "\r%-60s", qPrintable(text));
            std::fflush(stderr);
            shown_ = true;
        } else if (line.text() != lastLine_) {
            console::printTrace(QStringLiteral("scanning ") + text);
        }
        lastLine_ = line.text();
    }
    void clear() {
        if (shown_)
            std::fprintf(stderr, "\r%-60s\r", "");
        shown_ = false;
    }

private:
    const bool terminal_ = stderrIsTerminal();
    bool shown_ = false;
    QString lastLine_;
};

} // namespace

ExitStatus scan(const CliOptions& options) {
    ScanPlan plan;
    plan.portName = options.port;
    plan.firstId = options.firstId;
    plan.lastId = options.lastId;
    plan.bauds = options.bauds;
    for (const QString& format : options.formats)
        plan.formats << *parseCharacterFormat(format);
    if (options.timeoutGiven)
        plan.probeTimeoutMs = options.timeoutMs;
    plan.stopAtFirst = options.first;

    BusScan bus;
    ProgressReport progress;
    QStringList found;
    QString failure;
    QEventLoop loop;
    QObject::connect(&bus, &BusScan::found, &loop, [&](const ScanHit& hit) {
        if (options.json) {
            found.append(foundObject(hit));
            return;
        }
        progress.clear();
        console::printOut(foundLine(hit));
    });
    QObject::connect(&bus, &BusScan::progress, &loop,
                     [&](int done, int total, const ScanLine& line, qint64 msLeft) {
                         progress.update(done, total, line, msLeft);
                     });
    QObject::connect(
        &bus, &BusScan::lineSkipped, &loop, [&](const ScanLine& line, const QString& why) {
            progress.clear();
            console::printTrace(QStringLiteral("skipped %1: %2").arg(line.text(), why));
        });
    int devices = 0;
    QObject::connect(&bus, &BusScan::finished, &loop,
                     [&](int devicesFound, qint64, bool, const QString& error) {
                         devices = devicesFound;
                         failure = error;
                         loop.quit();
                     });
    if (!bus.start(plan)) {
        console::printError(bus.errorString());
        return ExitStatus::BadInput;
    }
    loop.exec();
    progress.clear();
    if (options.json)
        console::printOut(u'[' + found.join(u',') + QStringLiteral("]\n"));
    if (!failure.isEmpty()) {
        console::printError(QStringLiteral("%1: %2").arg(options.port, failure));
        if (devices == 0)
            return ExitStatus::PortFailed;
    }
    if (devices == 0) {
        console::printError(QStringLiteral("no device answered on %1").arg(options.port));
        return ExitStatus::NoAnswer;
    }
    return ExitStatus::Done;
}
