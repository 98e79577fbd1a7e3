/*
 * Runs the scan command. ScanRun builds a ScanPlan from the options, starts a BusScan and reacts
 * to its found, progress, skipped and finished signals. Each device found is printed at once as a
 * text line, or, with --json, collected as a compact object and printed in one array when the scan
 * finishes. ProgressReport draws progress on standard error and is cleared before other messages
 * are written, so that they do not land on the progress line. finished picks the exit status from
 * the devices found and any port failure.
 */
#include "cli/commands.h"
#include "cli/console.h"

#include "device/json_text.h"
#include "frame/hex_text.h"
#include "scan/bus_scan.h"
#include "scan/scan_widening.h"

#include <QCoreApplication>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
// The Windows runtime gives these POSIX functions underscored names; the defines let
// stderrIsTerminal build on both platforms.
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
    // Baud and format appear only when the hit carries a format.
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

// "; try --formats all and a longer --timeout, such as 500": the options that would widen a scan
// that found nothing.
QString wideningAdvice(const ScanWidening& widening) {
    QStringList options;
    if (widening.bauds)
        options << QStringLiteral("--bauds all");
    if (widening.formats)
        options << QStringLiteral("--formats all");
    if (widening.timeout)
        options << QStringLiteral("a longer --timeout, such as %1").arg(kPatientProbeTimeoutMs);
    return options.isEmpty() ? QString() : QStringLiteral("; try ") + stepsText(options);
}

// Progress on standard error: one refreshed line on a terminal, otherwise a line each time the
// scan moves to another line setting, so that a log does not fill with every probe.
class ProgressReport {
public:
    void update(int done, int total, const ScanLine& line, qint64 msLeft) {
        // A total of 0 shows 100% instead of dividing by zero; 3 of 8 shows 37%. The time left is
        // rounded up, so 1001 ms shows 2 s.
        const QString text = QStringLiteral("%1% %2, at most %3 s left")
                                 .arg(total ? 100 * done / total : 100)
                                 .arg(line.text())
                                 .arg((msLeft + 999) / 1000);
        if (terminal_) {
            // "\r" goes back to the start of the line, and padding to 60 characters overwrites a
            // longer text left from the last update.
            std::fprintf(stderr, "\r%-60s", qPrintable(text));
            std::fflush(stderr);
            shown_ = true;
        } else if (line.text() != lastLine_) {
            console::printTrace(QStringLiteral("scanning ") + text);
        }
        lastLine_ = line.text();
    }
    void clear() {
        // Blanks the drawn line and returns to its start so the next output begins at column 0;
        // nothing happens when nothing was drawn.
        if (shown_)
            std::fprintf(stderr, "\r%-60s\r", "");
        shown_ = false;
    }

private:
    const bool terminal_ = stderrIsTerminal();
    bool shown_ = false;
    QString lastLine_;
};

// scan: every found device printed as it is found, the JSON array at the end.
class ScanRun : public CommandRun {
public:
    explicit ScanRun(const CliOptions& options) : CommandRun(options) {
        connect(&bus_, &BusScan::found, this, [this](const ScanHit& hit) {
            // With --json nothing is printed per device, so the progress line is not cleared here.
            if (options_.json) {
                found_.append(foundObject(hit));
                return;
            }
            progress_.clear();
            console::printOut(foundLine(hit));
        });
        connect(&bus_, &BusScan::progress, this,
                [this](int done, int total, const ScanLine& line, qint64 msLeft) {
                    progress_.update(done, total, line, msLeft);
                });
        connect(&bus_, &BusScan::skipped, this, [this](const ScanSkip& skip) {
            progress_.clear();
            console::printTrace(QStringLiteral("skipped %1: %2").arg(skip.text(), skip.reason));
        });
        connect(&bus_, &BusScan::finished, this,
                [this](int devicesFound, qint64, bool, const QString& error) {
                    finished(devicesFound, error);
                });
    }

    void start() override {
        plan_.portName = options_.port;
        plan_.firstId = options_.firstId;
        plan_.lastId = options_.lastId;
        plan_.bauds = options_.bauds;
        // Each format text is dereferenced unchecked, so options_.formats must hold only texts
        // that parseCharacterFormat accepts.
        for (const QString& format : options_.formats)
            plan_.formats << *parseCharacterFormat(format);
        // Without --timeout the plan keeps its own probe timeout.
        if (options_.timeoutGiven)
            plan_.probeTimeoutMs = options_.timeoutMs;
        plan_.stopAtFirst = options_.first;
        if (!bus_.start(plan_)) {
            console::printError(bus_.errorString());
            emit done(ExitStatus::BadInput);
        }
    }

private:
    void finished(int devices, const QString& failure) {
        progress_.clear();
        // The array is printed even after a failure, as "[]" when nothing was found.
        if (options_.json)
            console::printOut(u'[' + found_.join(u',') + QStringLiteral("]\n"));
        if (!failure.isEmpty()) {
            console::printError(QStringLiteral("%1: %2").arg(options_.port, failure));
            // A port failure after some devices answered still ends as Done, once the error has
            // been printed.
            if (devices == 0)
                return emit done(ExitStatus::PortFailed);
        }
        if (devices == 0) {
            console::printError(QStringLiteral("no device answered on %1").arg(options_.port) +
                                wideningAdvice(wideningLeft(plan_)));
            return emit done(ExitStatus::NoAnswer);
        }
        emit done(ExitStatus::Done);
    }

    ScanPlan plan_;
    BusScan bus_;
    ProgressReport progress_;
    QStringList found_;
};

} // namespace

std::unique_ptr<CommandRun> scanCommand(const CliOptions& options) {
    return std::make_unique<ScanRun>(options);
}
