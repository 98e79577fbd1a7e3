// The Modbus TCP round trip of the device core (DeviceLink over modbus-tcp://) beside libmodbus's
// own client (modbus_read_registers), both reading 10 holding registers from one local libmodbus
// TCP server. They take turns in alternating blocks, each on a connection of its own (the server
// serves one client at a time), so that whatever else loads the machine falls on both alike.
// The core runs on the plain Unix event dispatcher, as tarvex-cli does.
#include "bench_figures.h"
#include "link_waits.h"
#include "modbus_tcp_server.h"

#include "device/register_frames.h"
#include "link/device_link.h"
#include "link/device_reply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cerrno>
#include <cstdio>
#include <modbus.h>

namespace {

constexpr int kBlocks = 100;
constexpr int kPerBlock = 20;
constexpr int kWarmUp = 3; // the first reads of every block, not counted
constexpr int kUnitId = 0x11;
constexpr int kRegisters = 10;

void libmodbusBlock(quint16 port, std::vector<qint64>& times) {
    modbus_t* context = modbus_new_tcp("127.0.0.1", port);
    if (!context || modbus_set_slave(context, kUnitId) != 0 || modbus_connect(context) != 0)
        qFatal("libmodbus could not connect to 127.0.0.1:%u", unsigned(port));
    quint16 values[kRegisters] = {};
    for (int n = 0; n < kWarmUp + kPerBlock; ++n) {
        QElapsedTimer timer;
        timer.start();
        if (modbus_read_registers(context, 0, kRegisters, values) != kRegisters)
            qFatal("libmodbus read failed: %s", modbus_strerror(errno));
        if (n >= kWarmUp)
            times.push_back(timer.nsecsElapsed());
    }
    modbus_close(context);
    modbus_free(context);
}

void coreBlock(quint16 port, std::vector<qint64>& times) {
    DeviceLink link;
    if (const auto failed =
            link_waits::open(link, QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(port), {}))
        qFatal("the core could not connect: %s", qPrintable(*failed));
    Request request;
    request.frame = register_frames::shortFrame(kUnitId, 0x03, 0x0000, kRegisters); // function 03
    request.name = QStringLiteral("Read 10 registers");
    for (int n = 0; n < kWarmUp + kPerBlock; ++n) {
        QElapsedTimer timer;
        timer.start();
        DeviceReply* reply = link.ask(request);
        // The event loop turns until the answer is in, as the program's own loop would; leaving
        // a nested loop (QEventLoop::quit) would wake the dispatcher once more per read.
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 elapsed = timer.nsecsElapsed();
        if (reply->outcome() != DeviceSession::Outcome::Answered)
            qFatal("the core's read got no answer");
        delete reply;
        if (n >= kWarmUp)
            times.push_back(elapsed);
    }
    link.close();
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    ModbusTcpServer server(kUnitId, 0x100);
    std::fprintf(stderr,
                 "modbus tcp: the core session and libmodbus's client in alternating blocks, %d "
                 "blocks of %d reads of %d registers each\n",
                 kBlocks, kPerBlock, kRegisters);
    std::vector<qint64> core;
    std::vector<qint64> libmodbus;
    for (int block = 0; block < kBlocks; ++block) {
        coreBlock(server.port(), core);
        libmodbusBlock(server.port(), libmodbus);
    }
    const double ours = double(percentile(core, 0.5));
    const double theirs = double(percentile(libmodbus, 0.5));
    printFigure(QStringLiteral("Modbus TCP read of 10 registers, core session (median)"),
                durationText(ours));
    printFigure(QStringLiteral("Modbus TCP read of 10 registers, libmodbus client in alternating "
                               "blocks (median)"),
                durationText(theirs));
    printFigure(QStringLiteral("Modbus TCP read of 10 registers, ratio core / libmodbus"),
                ratioText(ours / theirs), QStringLiteral("<= 1.2"));
    return 0;
}
