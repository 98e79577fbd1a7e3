#pragma once

#include <QString>
#include <functional>

class QPlainTextEdit;
class TrafficLog;

// One window's part in comparing a cost with a short and with a full history: its log and
// history box (Text1), an operation that logs one line, and what runs untimed after each one (to
// let the event loop run, to take a sent frame from the far end).
struct LoggingWindow {
    TrafficLog& log;
    QPlainTextEdit& history;
    std::function<void()> operation;
    std::function<void()> afterEach = {};
};

struct HistoryCosts {
    double shortHistoryNs; // median, 10 lines
    double fullHistoryNs;  // median, 10,000 lines
};

// Fills the history with `lines` copies of its top line. Both histories compared must hold lines
// like the one measured: the line on top is laid out again when the next one goes above it.
void fillHistoryWithTopLine(QPlainTextEdit& history, int lines);

// Times the operation in two windows, one whose history is refilled to 10 lines before every
// sample and one whose history stays full (it trims itself). The windows take turns in small
// blocks, so that a change in the machine's load falls on both alike.
HistoryCosts historyCosts(LoggingWindow shortHistory, LoggingWindow fullHistory, int samples);

// Three rows: both medians and their ratio, whose target is 1.5.
void printHistoryCosts(const QString& what, const HistoryCosts& costs);
