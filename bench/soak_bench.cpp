// The three timed sequences running together against the simulated device for a long session,
// their timer handlers driven directly one after another at full speed, each request awaited
// until its reply is logged. Memory must stay flat; every request must be answered.
#include "bench_figures.h"
#include "devsim_window.h"
#include "frame_counter.h"
#include "link/device_session.h"
#include "process_memory.h"
#include "window/pages/io_panel/analog_sequences.h"
#include "window/pages/io_panel/automatic_test.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

constexpr int kWarmUpTicks = 1000;
constexpr int kTicks = 100000;

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DevsimWindow connected;
    WindowDriver& driver = connected.driver;
    MainWindow& window = driver.window;
    if (!driver.portOpen())
        qFatal("the window did not open the device: %s", qPrintable(driver.status()));
    FrameCounter frames(driver.get<QPlainTextEdit>(QStringLiteral("Text1")));

    // Started as a technician starts them; their own timers keep firing now and then as well,
    // and those requests are awaited like the rest.
    for (const char* button : {"Command7", "Command68", "Command83"})
        driver.click(QString::fromLatin1(button));
    const Controls& ui = window.controls();
    if (!ui.Timer1->isActive() || !ui.Timer2->isActive() || !ui.Timer3->isActive())
        qFatal("the three sequences did not all start: %s", qPrintable(driver.status()));

    const std::function<void()> handlers[] = {
        [&] { window.automaticTest().Timer1_Timer(); },
        [&] { window.analogSequences().Timer2_Timer(); },
        [&] { window.analogSequences().Timer3_Timer(); },
    };
    // Each tick waits until every request is answered, queued ones included: a sequence's own
    // timer that fires meanwhile queues its request behind the one on the line, and a handler
    // skips its tick while its last request is still pending.
    const DeviceSession& session = window.session();
    const auto tick = [&](int n) {
        handlers[n % 3]();
        const QDeadlineTimer deadline(2000);
        while (!session.idle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };

    std::fprintf(stderr, "soak: %d requests from the three sequences\n", kTicks);
    const qint64 residentBeforeFirst = process_memory::residentBytes();
    for (int n = 0; n < kWarmUpTicks; ++n)
        tick(n);
    const qint64 sentBefore = frames.sent();
    const qint64 receivedBefore = frames.received();
    const qint64 residentAtStart = process_memory::residentBytes();
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < kTicks; ++n)
        tick(n);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const qint64 residentAtEnd = process_memory::residentBytes();
    const qint64 sent = frames.sent() - sentBefore;
    const qint64 received = frames.received() - receivedBefore;

    printFigure(QStringLiteral("soak, frames sent / received"),
                QStringLiteral("%1 / %2").arg(sent).arg(received),
                QStringLiteral(">= 100000, all answered"));
    printFigure(QStringLiteral("soak, requests per second"),
                QString::number(double(sent) / seconds, 'f', 0));
    printFigure(QStringLiteral("soak, resident memory before the first request"),
                mebibytesText(double(residentBeforeFirst)));
    printFigure(
        QStringLiteral("soak, resident memory at start (after %1 requests)").arg(kWarmUpTicks),
        mebibytesText(double(residentAtStart)));
    printFigure(QStringLiteral("soak, resident memory at end"),
                mebibytesText(double(residentAtEnd)));
    printFigure(QStringLiteral("soak, resident memory growth"),
                mebibytesText(double(residentAtEnd - residentAtStart)), QStringLiteral("<= 5 MiB"));
    return 0;
}
