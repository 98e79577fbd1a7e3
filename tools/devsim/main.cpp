#include "devsim/devsim_options.h"
#include "devsim/pty_line.h"
#include "devsim/serve_loop.h"
#include "devsim/simulated_device.h"
#include "devsim/stop_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <stdexcept>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-devsim"));
    const DevsimOptions options = parseOptionsOrExit(QCoreApplication::arguments());
    try {
        // Before the path is printed: a script may signal as soon as it has read it.
        const StopSignals stop;
        PtyLine line;
        if (!options.link.isEmpty())
            line.linkAs(options.link);
        std::printf("%s\n", qPrintable(line.path()));
        std::fflush(stdout);

        QElapsedTimer sinceStart;
        sinceStart.start();
        SimulatedDevice device(options.device, [&sinceStart] { return sinceStart.elapsed(); });
        serveUntilStopped(line, device, {options.delay, options.verbose}, stop.descriptor());
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "tarvex-devsim: %s\n", error.what());
        return 1;
    }
    return 0;
}
