#include "devsim/serve_loop.h"

#include "devsim/pty_line.h"
#include "devsim/simulated_device.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <poll.h>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Far longer than any pause inside one request, even from a slow adapter.
constexpr std::chrono::milliseconds kQuietGap{100};

struct PendingReply {
    Clock::time_point due;
    QByteArray bytes;
};

void logFrame(const char* direction, const QByteArray& bytes) {
    std::fprintf(stderr, "%s %s\n", direction, bytes.toHex(' ').toUpper().constData());
}

// Milliseconds from now until `moment`, rounded up so that the wait never ends early.
int msUntil(Clock::time_point moment) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

class ServeLoop {
public:
    ServeLoop(PtyLine& line, SimulatedDevice& device, const ServeOptions& options)
        : line_(line), device_(device), options_(options) {}

    void run(int stopDescriptor) {
        for (;;) {
            pollfd watched[] = {{stopDescriptor, POLLIN, 0}, {line_.descriptor(), POLLIN, 0}};
            if (::poll(watched, 2, pollTimeout()) < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
            }
            if (watched[0].revents & POLLIN)
                return;
            if (watched[1].revents & POLLIN)
                receive();
            sendDueReplies();
            if (device_.holdsPartialRequest() && Clock::now() >= lastArrival_ + kQuietGap)
                device_.lineFellQuiet();
        }
    }

private:
    // Until the next reply is due or the line's quiet gap ends; forever when neither waits.
    int pollTimeout() const {
        int timeout = -1;
        if (!pending_.empty())
            timeout = msUntil(pending_.front().due);
        if (device_.holdsPartialRequest()) {
            const int quiet = msUntil(lastArrival_ + kQuietGap);
            timeout = timeout < 0 ? quiet : std::min(timeout, quiet);
        }
        return timeout;
    }

    void receive() {
        const QByteArray bytes = line_.readAvailable();
        if (bytes.isEmpty())
            return;
        lastArrival_ = Clock::now();
        const QString settingsBefore = device_.model().lineSettings();
        for (const Exchange& exchange : device_.receive(bytes)) {
            if (options_.verbose)
                logFrame("<-", exchange.request);
            if (!exchange.reply.isEmpty())
                pending_.push_back({lastArrival_ + options_.delay, exchange.reply});
        }
        const QString settingsAfter = device_.model().lineSettings();
        if (options_.verbose && settingsAfter != settingsBefore)
            std::fprintf(stderr, "   now %s\n", qPrintable(settingsAfter));
    }

    void sendDueReplies() {
        while (!pending_.empty() && pending_.front().due <= Clock::now()) {
            line_.write(pending_.front().bytes);
            if (options_.verbose)
                logFrame("->", pending_.front().bytes);
            pending_.pop_front();
        }
    }

    PtyLine& line_;
    SimulatedDevice& device_;
    const ServeOptions options_;
    std::deque<PendingReply> pending_;
    Clock::time_point lastArrival_;
};

} // namespace

void serveUntilStopped(PtyLine& line, SimulatedDevice& device, const ServeOptions& options,
                       int stopDescriptor) {
    ServeLoop(line, device, options).run(stopDescriptor);
}
