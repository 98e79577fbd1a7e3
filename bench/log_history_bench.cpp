// The cost of logging one frame must not grow with the history: it is measured with 10 and with
// 10,000 lines already logged, and printed as a ratio.
#include "history_cost.h"
#include "window/main_window.h"
#include "window/views/traffic_log.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {

const QByteArray kFrame = QByteArray::fromHex("010300040001c5cb");

LoggingWindow loggingWindow(MainWindow& window) {
    TrafficLog& log = window.trafficLog();
    return {log, *window.findChild<QPlainTextEdit*>(QStringLiteral("Text1")),
            [&log] { log.logFrame(QStringLiteral(" send "), kFrame); },
            [] { QCoreApplication::processEvents(); }};
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindow shortHistory;
    MainWindow fullHistory;
    shortHistory.show();
    fullHistory.show();
    printHistoryCosts(QStringLiteral("logged 8-byte frame (logFrame)"),
                      historyCosts(loggingWindow(shortHistory), loggingWindow(fullHistory), 2000));
    return 0;
}
