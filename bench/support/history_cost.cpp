/*
 * Compares one logging operation's cost with a short and with a full history. Each window is first
 * filled by its own operation, so its lines are like the ones measured. The two windows are then
 * timed in turns, in blocks of kBlock samples each. Their medians and the ratio of the two are
 * printed as three figures.
 */
#include "history_cost.h"

#include "bench_figures.h"
#include "window/views/traffic_log.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

constexpr int kShortHistory = 10;
constexpr int kBlock = 50; // samples in a row for one window: long enough to keep caches warm

// Filled by the operation itself, so that both windows hold lines like the one measured, built
// up as the window builds them.
void fillHistory(LoggingWindow& window, int lines) {
    window.history.clear();
    for (int i = 0; i < lines; ++i) {
        window.operation();
        if (window.afterEach)
            window.afterEach();
    }
}

void timeBlock(LoggingWindow& window, int lines, std::vector<qint64>& times) {
    for (int i = 0; i < kBlock; ++i) {
        // Only the short window is refilled: its history grows one line per sample, so once it
        // holds more than 10 lines it goes back to 10, outside the timing. The full window's
        // history is left at its limit.
        if (lines < TrafficLog::kMaxLines && window.history.document()->blockCount() > lines)
            fillHistory(window, lines);
        QElapsedTimer timer;
        timer.start();
        window.operation();
        // The timer is read before afterEach, so the untimed follow-up is never counted.
        times.push_back(timer.nsecsElapsed());
        if (window.afterEach)
            window.afterEach();
    }
}

} // namespace

void fillHistoryWithTopLine(QPlainTextEdit& history, int lines) {
    const QString top = history.document()->firstBlock().text();
    // If the history is empty, the top line is empty and the history becomes `lines` empty lines.
    history.setPlainText(QList<QString>(lines, top).join(u'\n'));
}

HistoryCosts historyCosts(LoggingWindow shortHistory, LoggingWindow fullHistory, int samples) {
    fillHistory(shortHistory, kShortHistory);
    fillHistory(fullHistory, TrafficLog::kMaxLines);
    std::vector<qint64> shortTimes;
    std::vector<qint64> fullTimes;
    // Integer division: 120 samples give 2 blocks, 100 per window; fewer than 50 give none, and
    // percentile then returns 0.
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
