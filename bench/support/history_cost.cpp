#include "history_cost.h"

#include "bench_figures.h"
#include "serial/traffic_log.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace {

constexpr int kShortHistory = 10;
constexpr int kBlock = 50; // samples in a row for one window: long enough to keep caches warm

const QByteArray kFillerFrame = QByteArray::fromHex("010300040001c5cb");

void fillHistory(LoggingWindow& window, int lines) {
    window.history.clear();
    for (int i = 0; i < lines; ++i)
        window.log.logFrame(QStringLiteral(" send "), kFillerFrame);
}

void timeBlock(LoggingWindow& window, int lines, std::vector<qint64>& times) {
    for (int i = 0; i < kBlock; ++i) {
        if (lines < TrafficLog::kMaxLines && window.history.document()->blockCount() > lines)
            fillHistory(window, lines);
        QElapsedTimer timer;
        timer.start();
        window.operation();
        times.push_back(timer.nsecsElapsed());
        if (window.afterEach)
            window.afterEach();
    }
}

} // namespace

HistoryCosts historyCosts(LoggingWindow shortHistory, LoggingWindow fullHistory, int samples) {
    fillHistory(shortHistory, kShortHistory);
    fillHistory(fullHistory, TrafficLog::kMaxLines);
    std::vector<qint64> shortTimes;
    std::vector<qint64> fullTimes;
    for (int block = 0; block < samples / kBlock; ++block) {
        timeBlock(shortHistory, kShortHistory, shortTimes);
        timeBlock(fullHistory, TrafficLog::kMaxLines, fullTimes);
    }
    return {double(percentile(std::move(shortTimes), 0.5)),
            double(percentile(std::move(fullTimes), 0.5))};
}

void printHistoryCosts(const QString& what, const HistoryCosts& costs) {
    printFigure(what + QStringLiteral(", history of 10 lines (median)"),
                durationText(costs.shortHistoryNs));
    printFigure(what + QStringLiteral(", history of 10,000 lines (median)"),
                durationText(costs.fullHistoryNs));
    printFigure(what + QStringLiteral(", ratio 10,000 / 10 lines"),
                ratioText(costs.fullHistoryNs / costs.shortHistoryNs), QStringLiteral("<= 1.5"));
}
