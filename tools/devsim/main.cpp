/*
 * Starts the simulator: it reads the options, opens the pseudo-terminal and any TCP ports asked
 * for, prints where each can be reached, and then serves one simulated device on all of them until
 * a stop signal arrives. Each port is opened before its line is printed, so a script that reads
 * the output can connect at once. A std::runtime_error from any step ends the program with a
 * message and exit code 1; the port objects are destroyed as the try block unwinds, which also
 * removes the pty's symbolic link.
 */
#include "app_info.h"
#include "devsim/devsim_options.h"
#include "devsim/pty_line.h"
#include "devsim/serve_loop.h"
#include "devsim/simulated_device.h"
#include "devsim/stop_signals.h"
#include "devsim/tcp_port.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <optional>
#include <stdexcept>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-devsim"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(app_info::kVersion));
    const DevsimOptions options = parseOptionsOrExit(QCoreApplication::arguments());
    try {
        // Before anything is printed: a script may signal as soon as it has read it.
        const StopSignals stop;
        const SimulatedLine& line = options.device.line;
        PtyLine pty(line);
        if (!options.link.isEmpty())
            pty.linkAs(options.link);
        // Held in std::optional so that a port exists only when its option was given; its address
        // is passed on below, or null.
        std::optional<TcpPort> tcp;
        if (options.tcp)
            tcp.emplace(*options.tcp);
        std::optional<TcpPort> modbusTcp;
        if (options.modbusTcp)
            modbusTcp.emplace(*options.modbusTcp);
        // Scripts read the path from the first line and the TCP ports from the next.
        std::printf("%s\n", qPrintable(pty.path()));
        if (tcp)
            std::printf("tcp 127.0.0.1:%u\n", unsigned(tcp->port()));
        if (modbusTcp)
            std::printf("modbus-tcp 127.0.0.1:%u\n", unsigned(modbusTcp->port()));
        // Flushed so that a script reading through a pipe sees the lines now, not when the buffer
        // fills.
        std::fflush(stdout);
        // The pseudo-terminal reports 8 data bits and never even parity, so with these settings
        // every byte on the pty compares as a different line and is treated as noise.
        if (line.dataBits != 8 || line.parity == 'E')
            std::fprintf(stderr,
                         "tarvex-devsim: a pseudo-terminal carries neither fewer than 8 data bits "
                         "nor even parity: at %s the device is heard over --tcp only\n",
                         qPrintable(line.text()));

        QElapsedTimer sinceStart;
        sinceStart.start();
        // The device's clock counts milliseconds since this point.
        SimulatedDevice device(options.device, [&sinceStart] { return sinceStart.elapsed(); });
        // The braces build ServeOptions in its field order: delay, verbose, lateRegisters,
        // repeatedRegisters.
        serveUntilStopped(
            pty, tcp ? &*tcp : nullptr, modbusTcp ? &*modbusTcp : nullptr, device,
            {options.delay, options.verbose, options.lateRegisters, options.repeatedRegisters},
            stop.descriptor());
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "tarvex-devsim: %s\n", error.what());
        return 1;
    }
    return 0;
}
