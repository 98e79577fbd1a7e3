// How long the window takes from the last byte of a reply on the line until the decoded value is
// in its box, for a short reply and a long one, beside what the line itself takes for those bytes.
// The far end is a pseudo-terminal that this process holds.
#include "bench_figures.h"
#include "bench_replies.h"
#include "change_watch.h"
#include "connected_window.h"

#include <QApplication>
#include <cstdio>
#include <functional>

namespace {

struct ReplyCase {
    const char* label;
    const char* button;
    const char* box;
    std::function<QByteArray(int)> reply;
};

constexpr int kWarmUp = 20;
constexpr int kRequests = 600;

// Nanoseconds from the reply's last byte written to its value shown, one per request.
std::vector<qint64> replyLatencies(ConnectedWindow& connected, const ReplyCase& reply) {
    QElapsedTimer clock;
    clock.start();
    ChangeWatch watch(connected.driver.get<QLineEdit>(QString::fromLatin1(reply.box)), clock);
    std::vector<qint64> latencies;
    for (int n = 0; n < kWarmUp + kRequests; ++n) {
        connected.driver.click(QString::fromLatin1(reply.button));
        const QByteArray request = connected.peer.read(8);
        if (request.size() != 8)
            qFatal("%s sent %d bytes, not an 8-byte request", reply.button, int(request.size()));
        watch.arm();
        connected.peer.write(reply.reply(n));
        const qint64 writtenAt = clock.nsecsElapsed();
        const qint64 shownAt = watch.wait();
        if (shownAt < 0)
            qFatal("%s did not change after a reply", reply.box);
        if (n >= kWarmUp)
            latencies.push_back(shownAt - writtenAt);
    }
    return latencies;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConnectedWindow connected;
    if (!connected.driver.portOpen())
        qFatal("the window did not open its port: %s", qPrintable(connected.driver.status()));

    const ReplyCase cases[] = {
        {"7-byte reply (Read Status to Text3)", "Command56", "Text3", statusReply},
        {"39-byte reply (bridge table to Text42)", "Command35", "Text42", bridgeTableReply},
    };
    for (const ReplyCase& reply : cases) {
        std::fprintf(stderr, "reply latency: %s, %d requests\n", reply.label, kRequests);
        const std::vector<qint64> latencies = replyLatencies(connected, reply);
        const QString line = lineTimesText(int(reply.reply(0).size()));
        printFigure(QStringLiteral("reply latency, %1, median").arg(QLatin1String(reply.label)),
                    durationText(double(percentile(latencies, 0.5))), line);
        printFigure(QStringLiteral("reply latency, %1, 90th pct").arg(QLatin1String(reply.label)),
                    durationText(double(percentile(latencies, 0.9))), line);
    }
    return 0;
}
