// The window connected through tcp:// to a gateway that sends 1 MB/s of random bytes for twenty
// seconds: how long an event (a click) waits for the window's attention meanwhile, and how much
// the window's memory grows, in all and in the second half (when the log box is full: bounded
// memory grows no more). The gateway runs on a thread of its own, so that its sending does not
// count against the window.
#include "bench_figures.h"
#include "process_memory.h"
#include "window_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kBytesPerTick = 10 * 1024;
constexpr int kTickMs = 10; // 1 MB/s
constexpr int kSeconds = 20;
constexpr int kProbeEveryMs = 50;

// Sends junk to whoever connects, from its own thread: listen() runs there.
class Gateway : public QObject {
public:
    quint16 listen() {
        server_ = new QTcpServer(this);
        ticks_ = new QTimer(this);
        server_->listen(QHostAddress::LocalHost);
        connect(server_, &QTcpServer::newConnection, this, [this] {
            client_ = server_->nextPendingConnection();
            ticks_->start(kTickMs);
        });
        connect(ticks_, &QTimer::timeout, this, [this] {
            QByteArray junk(kBytesPerTick, Qt::Uninitialized);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(junk.data()),
                                                  kBytesPerTick / 4);
            client_->write(junk);
            sent += junk.size();
        });
        return server_->serverPort();
    }
    qint64 sent = 0;

private:
    QTcpServer* server_ = nullptr;
    QTcpSocket* client_ = nullptr;
    QTimer* ticks_ = nullptr;
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QThread gatewayThread;
    auto* gateway = new Gateway;
    gateway->moveToThread(&gatewayThread);
    gatewayThread.start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        gateway, [&] { port = gateway->listen(); }, Qt::BlockingQueuedConnection);

    WindowDriver driver;
    driver.window.show();
    driver.get<QComboBox>(QStringLiteral("Combo9"))
        ->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
    driver.click(QStringLiteral("Command1"));
    const qint64 residentBefore = process_memory::residentBytes();
    std::fprintf(stderr, "junk flood: %d s at 1 MB/s\n", kSeconds);

    // An event posted every 50 ms, as a click would be: how long it waits to be handled.
    std::vector<qint64> waits;
    QElapsedTimer posted;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &app, [&] {
        posted.start();
        QMetaObject::invokeMethod(
            &app, [&] { waits.push_back(posted.nsecsElapsed()); }, Qt::QueuedConnection);
    });
    probe.start(kProbeEveryMs);
    qint64 residentHalfway = 0;
    QTimer::singleShot(kSeconds * 500, &app,
                       [&] { residentHalfway = process_memory::residentBytes(); });
    QTimer::singleShot(kSeconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 residentAfter = process_memory::residentBytes();
    qint64 sent = 0;
    QMetaObject::invokeMethod(
        gateway,
        [&] {
            sent = gateway->sent;
            delete gateway;
        },
        Qt::BlockingQueuedConnection);
    gatewayThread.quit();
    gatewayThread.wait();
    std::fprintf(stderr, "junk flood: %lld bytes sent, %d lines in the log box\n",
                 static_cast<long long>(sent), driver.receivedLines());

    const QString flood = QStringLiteral("junk flood, 1 MB/s over tcp:// for %1 s").arg(kSeconds);
    printFigure(flood + QStringLiteral(", an event's wait for the window (99th percentile of %1)")
                            .arg(waits.size()),
                durationText(double(percentile(waits, 0.99))), QStringLiteral("<= 200 ms"));
    printFigure(flood + QStringLiteral(", an event's wait for the window (longest)"),
                durationText(double(percentile(waits, 1.0))), QStringLiteral("<= 200 ms"));
    printFigure(flood + QStringLiteral(", resident memory growth"),
                mebibytesText(double(residentAfter - residentBefore)));
    printFigure(flood + QStringLiteral(", resident memory growth in the second half"),
                mebibytesText(double(residentAfter - residentHalfway)));
    return 0;
}
