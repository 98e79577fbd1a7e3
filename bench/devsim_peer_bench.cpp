// The window and the device core beside an independent Modbus master, all reading the same
// register (V_0, 0004) from the simulated device: libmodbus's request-to-reply time, the core
// session's request-to-reply time, and the window's time from the click to the value in its box.
// Their ratios to libmodbus are the core's and the window's own overhead. Each read of ours takes
// turns with one of libmodbus, so that whatever else loads the machine falls on both alike. The
// core is timed twice: in this process, on the glib event dispatcher that the window runs on, and
// in a process of its own on the plain Unix dispatcher, as tarvex-cli runs it.
#include "bench_figures.h"
#include "change_watch.h"
#include "devsim_process.h"
#include "window_driver.h"

#include "link/comm_port.h"
#include "link/device_reply.h"
#include "link/device_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <modbus.h>

namespace {

constexpr int kBlocks = 10;
constexpr int kPerBlock = 60;
constexpr int kWarmUp = 10; // the first reads of every block, not counted
constexpr int kAnalogV0 = 0x0004;

// Nanoseconds of one read.
using Read = std::function<qint64()>;

// libmodbus's times and ours, read by turns.
struct Turns {
    std::vector<qint64> libmodbus;
    std::vector<qint64> ours;
};

class LibmodbusMaster {
public:
    explicit LibmodbusMaster(const QString& path)
        : context_(modbus_new_rtu(qPrintable(path), 115200, 'N', 8, 1)) {
        if (!context_ || modbus_set_slave(context_, 1) != 0 || modbus_connect(context_) != 0)
            qFatal("libmodbus could not open %s", qPrintable(path));
    }
    ~LibmodbusMaster() {
        modbus_close(context_);
        modbus_free(context_);
    }
    LibmodbusMaster(const LibmodbusMaster&) = delete;
    LibmodbusMaster& operator=(const LibmodbusMaster&) = delete;

    qint64 read() {
        quint16 value = 0;
        QElapsedTimer timer;
        timer.start();
        if (modbus_read_registers(context_, kAnalogV0, 1, &value) != 1)
            qFatal("libmodbus read failed: %s", modbus_strerror(errno));
        return timer.nsecsElapsed();
    }

private:
    modbus_t* context_;
};

// libmodbus and `ours` read by turns on one line: while one waits for its reply the other does
// not read, so that neither takes the other's reply.
void takeTurns(const QString& path, const Read& ours, Turns& turns) {
    LibmodbusMaster master(path);
    for (int n = 0; n < kWarmUp + kPerBlock; ++n) {
        const qint64 theirs = master.read();
        const qint64 mine = ours();
        if (n >= kWarmUp) {
            turns.libmodbus.push_back(theirs);
            turns.ours.push_back(mine);
        }
    }
}

void sessionBlock(const QString& path, Turns& turns) {
    CommPort port;
    port.setPortName(path);
    port.setSettings(QStringLiteral("115200,n,8,1"));
    if (!port.setPortOpen(true))
        qFatal("the core could not open %s: %s", qPrintable(path), qPrintable(port.errorString()));
    DeviceSession session(port);
    Request request;
    request.frame = QByteArray::fromHex("010300040001c5cb");
    // The benchmark waits for each answer in an event loop of its own, as a program would run.
    QEventLoop loop;
    takeTurns(
        path,
        [&] {
            QElapsedTimer timer;
            timer.start();
            DeviceReply* reply = session.submit(request);
            QObject::connect(reply, &DeviceReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            const qint64 elapsed = timer.nsecsElapsed();
            if (reply->outcome() != DeviceSession::Outcome::Answered)
                qFatal("the core's read got no answer");
            delete reply;
            return elapsed;
        },
        turns);
}

// The same block in a process of its own on the plain Unix event dispatcher: it prints each pair
// of times, libmodbus's first.
void sessionBlockAsCli(const QString& path, Turns& turns) {
    QProcess block;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    block.setProcessEnvironment(environment);
    block.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    block.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--core-block"), path});
    if (!block.waitForFinished(60000) || block.exitCode() != 0)
        qFatal("the core's block in a process of its own failed");
    for (const QByteArray& line : block.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> pair = line.split(' ');
        if (pair.size() == 2) {
            turns.libmodbus.push_back(pair[0].toLongLong());
            turns.ours.push_back(pair[1].toLongLong());
        }
    }
}

int runCoreBlock(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Turns turns;
    sessionBlock(QString::fromLocal8Bit(argv[2]), turns);
    for (std::size_t i = 0; i < turns.ours.size(); ++i) {
        std::printf("%lld %lld\n", static_cast<long long>(turns.libmodbus[i]),
                    static_cast<long long>(turns.ours[i]));
    }
    return 0;
}

void windowBlock(const QString& path, WindowDriver& driver, Turns& turns) {
    if (!driver.connectPort())
        qFatal("the window did not open its port: %s", qPrintable(driver.status()));
    QElapsedTimer clock;
    clock.start();
    ChangeWatch watch(driver.get<QLineEdit>(QStringLiteral("Text15")), clock);
    takeTurns(
        path,
        [&] {
            watch.arm();
            const qint64 clickedAt = clock.nsecsElapsed();
            driver.click(QStringLiteral("Command11"));
            const qint64 shownAt = watch.wait();
            if (shownAt < 0)
                qFatal("V_0 (Text15) showed no value after a read");
            return shownAt - clickedAt;
        },
        turns);
    driver.click(QStringLiteral("Command1")); // Disconnect: the other blocks have the line
}

void printTurns(const QString& ours, const Turns& turns, const QString& target) {
    const double libmodbus = double(percentile(turns.libmodbus, 0.5));
    const double mine = double(percentile(turns.ours, 0.5));
    printFigure(QStringLiteral("devsim read 0004, %1 (median)").arg(ours), durationText(mine));
    printFigure(QStringLiteral("devsim read 0004, libmodbus by turns with it (median)"),
                durationText(libmodbus));
    printFigure(QStringLiteral("devsim read 0004, ratio %1 / libmodbus").arg(ours),
                ratioText(mine / libmodbus), target);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && QByteArrayView(argv[1]) == "--core-block")
        return runCoreBlock(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DevsimProcess devsim;
    ComEnvironment environment{{{1, devsim.path()}}};
    WindowDriver driver;

    std::fprintf(stderr,
                 "devsim peer: the core session (twice) and the window, each by turns with "
                 "libmodbus, %d blocks of %d reads each\n",
                 kBlocks, kPerBlock);
    Turns core;
    Turns cli;
    Turns window;
    for (int block = 0; block < kBlocks; ++block) {
        sessionBlock(devsim.path(), core);
        sessionBlockAsCli(devsim.path(), cli);
        windowBlock(devsim.path(), driver, window);
    }
    printTurns(QStringLiteral("core session on glib's dispatcher"), core, QStringLiteral("<= 1.2"));
    printTurns(QStringLiteral("core session as tarvex-cli runs it"), cli, QStringLiteral("<= 1.2"));
    printTurns(QStringLiteral("window click to Text15"), window, {});
    return 0;
}
