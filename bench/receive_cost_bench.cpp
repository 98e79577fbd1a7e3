// What one received reply and one sent request cost the window, with a short and with a full
// history: neither may grow with the history. Two windows, each on a pseudo-terminal of its own,
// one for each history length.
#include "bench_replies.h"
#include "connected_window.h"
#include "history_cost.h"
#include "link/device_session.h"
#include "window/connection/transmitter.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

constexpr int kSamples = 2000;

// Consecutive replies differ, so that every one changes the boxes; made beforehand, so that
// only the handler is timed.
const std::vector<QByteArray>& bridgeTableReplies() {
    static const std::vector<QByteArray> replies = [] {
        std::vector<QByteArray> made;
        for (int n = 0; n < 256; ++n)
            made.push_back(bridgeTableReply(n));
        return made;
    }();
    return replies;
}

class MeasuredWindow {
public:
    MeasuredWindow() {
        window().show();
        if (!connected_->driver.portOpen())
            qFatal("the window did not open its port: %s", qPrintable(connected_->driver.status()));
    }

    MainWindow& window() { return connected_->driver.window; }

    LoggingWindow receiving() {
        return withOperation([this] {
            const auto& replies = bridgeTableReplies();
            window().session().take(replies[next_++ % replies.size()]);
        });
    }

    LoggingWindow sending() {
        return withOperation([this] { connected_->driver.click(QStringLiteral("Command56")); });
    }

private:
    // Between frames the window's event loop runs (layout, painting, a request leaving the port)
    // and the far end takes what was sent; neither is timed.
    LoggingWindow withOperation(std::function<void()> operation) {
        return {window().trafficLog(),
                *window().findChild<QPlainTextEdit*>(QStringLiteral("Text1")), std::move(operation),
                [this] {
                    QCoreApplication::processEvents();
                    connected_->peer.readFor(0);
                }};
    }

    std::unique_ptr<ConnectedWindow> connected_ = std::make_unique<ConnectedWindow>();
    std::size_t next_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MeasuredWindow shortHistory;
    MeasuredWindow fullHistory;

    std::fprintf(stderr, "receive handler and send path, %d samples each\n", kSamples);
    printHistoryCosts(QStringLiteral("received 39-byte reply (session take)"),
                      historyCosts(shortHistory.receiving(), fullHistory.receiving(), kSamples));
    printHistoryCosts(QStringLiteral("sent request (Read Status click)"),
                      historyCosts(shortHistory.sending(), fullHistory.sending(), kSamples));
    return 0;
}
