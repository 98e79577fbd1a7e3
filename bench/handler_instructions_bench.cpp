// Instructions that one received 39-byte reply and one sent request cost the window, with the
// history held at a given length. Run under callgrind (bench/run does), which counts only the
// handlers; wall-clock times on a shared machine move with its load and caches, instruction
// counts do not.
//   handler_instructions_bench <lines in the history> <receive|send>
#include "bench_replies.h"
#include "connected_window.h"
#include "history_cost.h"
#include "link/device_session.h"
#include "modbus_bytes.h"
#include "window/connection/transmitter.h"
#include "window/views/traffic_log.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <valgrind/callgrind.h>

namespace {

constexpr int kOperations = 300;

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3)
        qFatal("usage: handler_instructions_bench <lines> <receive|send>");
    const int lines = QByteArray(argv[1]).toInt();
    const bool receiving = QByteArray(argv[2]) == "receive";

    ConnectedWindow connected;
    MainWindow& window = connected.driver.window;
    window.show();
    auto* history = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    int replies = 0;
    // A reply is measured as the answer to its request, which goes out untimed before it; a
    // request as the one on a free line, whose answer comes untimed after it.
    const auto prepare = [&] {
        if (receiving)
            connected.driver.click(QStringLiteral("Command35")); // Read bridge table
    };
    const auto operate = [&] {
        if (receiving)
            window.session().take(bridgeTableReply(replies++));
        else
            connected.driver.click(QStringLiteral("Command56"));
    };
    const auto settle = [&] {
        QCoreApplication::processEvents();
        connected.peer.readFor(0);
        if (!receiving)
            connected.peer.write(withCrc("0103020000"));
        if (!QTest::qWaitFor([&] { return !window.session().waiting(); }, 2000))
            qFatal("the request got no answer");
    };
    for (int n = 0; n < kOperations; ++n) {
        // The history is brought back to its length untimed, with lines like the measured one; at
        // 10,000 lines it trims itself.
        if (lines < TrafficLog::kMaxLines || history->document()->blockCount() < lines) {
            prepare();
            operate();
            settle();
            fillHistoryWithTopLine(*history, lines);
        }
        prepare();
        CALLGRIND_TOGGLE_COLLECT;
        operate();
        CALLGRIND_TOGGLE_COLLECT;
        settle();
    }
    std::printf("%d\n", kOperations);
    return 0;
}
