#include "devsim/link_traffic.h"

#include "devsim/simulated_device.h"

#include <algorithm>
#include <cstdio>

namespace {

// Far longer than any pause inside one request, even from a slow adapter or a TCP gateway.
constexpr std::chrono::milliseconds kQuietGap{100};

// Milliseconds from now until `moment`, rounded up so that the wait never ends early.
int msUntil(std::chrono::steady_clock::time_point moment) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(moment - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

} // namespace

LinkTraffic::LinkTraffic(SimulatedDevice& device, const ServeOptions& options,
                         const char* logPrefix, Send send)
    : link_(device), options_(options), logPrefix_(logPrefix), send_(std::move(send)) {}

void LinkTraffic::receive(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    lastArrival_ = Clock::now();
    const QString settingsBefore = link_.device().model().summary();
    for (const Exchange& exchange : link_.receive(bytes)) {
        log("<-", exchange.request);
        if (!exchange.reply.isEmpty())
            pending_.push_back({lastArrival_ + options_.delay, exchange.reply});
    }
    const QString settingsAfter = link_.device().model().summary();
    if (options_.verbose && settingsAfter != settingsBefore)
        std::fprintf(stderr, "   now %s\n", qPrintable(settingsAfter));
}

void LinkTraffic::forget() {
    link_.dropPartialRequest();
    pending_.clear();
}

void LinkTraffic::tend() {
    while (!pending_.empty() && pending_.front().due <= Clock::now()) {
        send_(pending_.front().bytes);
        log("->", pending_.front().bytes);
        pending_.pop_front();
    }
    if (link_.holdsPartialRequest() && Clock::now() >= lastArrival_ + kQuietGap)
        link_.dropPartialRequest();
}

int LinkTraffic::msUntilDue() const {
    int timeout = -1;
    if (!pending_.empty())
        timeout = msUntil(pending_.front().due);
    if (link_.holdsPartialRequest()) {
        const int quiet = msUntil(lastArrival_ + kQuietGap);
        timeout = timeout < 0 ? quiet : std::min(timeout, quiet);
    }
    return timeout;
}

void LinkTraffic::log(const char* direction, const QByteArray& bytes) const {
    if (options_.verbose)
        std::fprintf(stderr, "%s%s %s\n", logPrefix_, direction,
                     bytes.toHex(' ').toUpper().constData());
}
