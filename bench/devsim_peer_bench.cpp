// The window and the device core beside an independent Modbus master, all reading the same
// register (V_0, 0004) from the simulated device: libmodbus's request-to-reply time, the core
// session's request-to-reply time, and the window's time from the click to the value in its box.
// Their ratios to libmodbus are the core's and the window's own overhead.
#include "bench_figures.h"
#include "change_watch.h"
#include "devsim_process.h"
#include "window_driver.h"

#include "link/comm_port.h"
#include "link/device_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cerrno>
#include <cstdio>
#include <modbus.h>

namespace {

constexpr int kWarmUp = 20;
constexpr int kRequests = 600;
constexpr int kAnalogV0 = 0x0004;

std::vector<qint64> libmodbusReadTimes(const QString& path) {
    modbus_t* context = modbus_new_rtu(qPrintable(path), 115200, 'N', 8, 1);
    if (!context || modbus_set_slave(context, 1) != 0 || modbus_connect(context) != 0)
        qFatal("libmodbus could not open %s", qPrintable(path));
    std::vector<qint64> times;
    for (int n = 0; n < kWarmUp + kRequests; ++n) {
        quint16 value = 0;
        QElapsedTimer timer;
        timer.start();
        if (modbus_read_registers(context, kAnalogV0, 1, &value) != 1)
            qFatal("libmodbus read failed: %s", modbus_strerror(errno));
        if (n >= kWarmUp)
            times.push_back(timer.nsecsElapsed());
    }
    modbus_close(context);
    modbus_free(context);
    return times;
}

std::vector<qint64> sessionReadTimes(const QString& path) {
    CommPort port;
    port.setPortName(path);
    port.setSettings(QStringLiteral("115200,n,8,1"));
    if (!port.setPortOpen(true))
        qFatal("the core could not open %s: %s", qPrintable(path), qPrintable(port.errorString()));
    DeviceSession session(port);
    QObject::connect(&port, &CommPort::OnComm, &session, [&] { session.take(port.input()); });
    QEventLoop loop;
    QObject::connect(&session, &DeviceSession::finished, &loop, &QEventLoop::quit);
    Request read;
    read.frame = QByteArray::fromHex("010300040001c5cb");
    std::vector<qint64> times;
    for (int n = 0; n < kWarmUp + kRequests; ++n) {
        QElapsedTimer timer;
        timer.start();
        session.submit(read);
        loop.exec();
        if (n >= kWarmUp)
            times.push_back(timer.nsecsElapsed());
    }
    return times;
}

std::vector<qint64> windowReadTimes(const QString& path) {
    ComEnvironment environment{{{1, path}}};
    WindowDriver driver;
    if (!driver.connectPort())
        qFatal("the window did not open %s: %s", qPrintable(path), qPrintable(driver.status()));
    QElapsedTimer clock;
    clock.start();
    ChangeWatch watch(driver.get<QLineEdit>(QStringLiteral("Text15")), clock);
    std::vector<qint64> times;
    for (int n = 0; n < kWarmUp + kRequests; ++n) {
        watch.arm();
        const qint64 clickedAt = clock.nsecsElapsed();
        driver.click(QStringLiteral("Command11"));
        const qint64 shownAt = watch.wait();
        if (shownAt < 0)
            qFatal("V_0 (Text15) showed no value after a read");
        if (n >= kWarmUp)
            times.push_back(shownAt - clickedAt);
    }
    return times;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DevsimProcess devsim;

    std::fprintf(stderr, "devsim peer: libmodbus, the core session and the window, %d reads each\n",
                 kRequests);
    const double libmodbus = double(percentile(libmodbusReadTimes(devsim.path()), 0.5));
    const double core = double(percentile(sessionReadTimes(devsim.path()), 0.5));
    const double window = double(percentile(windowReadTimes(devsim.path()), 0.5));
    printFigure(QStringLiteral("devsim read 0004, libmodbus request to reply (median)"),
                durationText(libmodbus));
    printFigure(QStringLiteral("devsim read 0004, core session request to reply (median)"),
                durationText(core));
    printFigure(QStringLiteral("devsim read 0004, ratio core session / libmodbus"),
                ratioText(core / libmodbus), QStringLiteral("<= 1.2"));
    printFigure(QStringLiteral("devsim read 0004, window click to Text15 (median)"),
                durationText(window));
    printFigure(QStringLiteral("devsim read 0004, ratio window / libmodbus"),
                ratioText(window / libmodbus));
    return 0;
}
