// The cost of logging one frame must not grow with the history: it is measured with 10 and with
// 10,000 lines already logged, and printed as a ratio.
#include "main_window/main_window.h"
#include "serial/traffic_log.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QByteArray kFrame = QByteArray::fromHex("010300040001c5cb");

// Median nanoseconds of one logged frame, with the history kept at `lines` lines.
double medianLogNs(TrafficLog& log, QPlainTextEdit& history, int lines, int samples) {
    history.clear();
    for (int i = 0; i < lines; ++i)
        log.logFrame(QStringLiteral(" send "), kFrame);
    std::vector<qint64> times;
    times.reserve(std::size_t(samples));
    for (int i = 0; i < samples; ++i) {
        // Keep the length steady: at the limit the log drops its oldest line itself.
        if (lines < TrafficLog::kMaxLines && history.document()->blockCount() > lines) {
            history.clear();
            for (int j = 0; j < lines; ++j)
                log.logFrame(QStringLiteral(" send "), kFrame);
        }
        QElapsedTimer timer;
        timer.start();
        log.logFrame(QStringLiteral(" send "), kFrame);
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    return double(times[std::size_t(samples / 2)]);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    auto* history = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    TrafficLog& log = window.trafficLog();

    const int samples = 2000;
    const double small = medianLogNs(log, *history, 10, samples);
    const double large = medianLogNs(log, *history, TrafficLog::kMaxLines, samples);
    std::printf("%-34s %12s\n", "one logged frame (median)", "microseconds");
    std::printf("%-34s %12.1f\n", "history of 10 lines", small / 1000.0);
    std::printf("%-34s %12.1f\n", "history of 10,000 lines", large / 1000.0);
    std::printf("%-34s %12.2f\n", "ratio 10,000 / 10", large / small);
    return 0;
}
