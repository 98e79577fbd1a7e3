#include "devsim/link_traffic.h"

#include "devsim/simulated_device.h"

#include <algorithm>
#include <cstdio>

namespace {

// Far longer than any pause inside one request, even from a slow adapter or a TCP gateway.
constexpr std::chrono::milliseconds kQuietGap{100};

// The register that a read names (bytes 2 and 3); another request names none that matters here.
quint16 registerOf(const QByteArray& request) {
    constexpr char kRead = 0x03;
    if (request.size() < 4 || request[1] != kRead)
        return 0xFFFF;
    return quint16(quint8(request[2]) << 8 | quint8(request[3]));
}

// Milliseconds from now until `moment`, rounded up so that the wait never ends early.
int msUntil(std::chrono::steady_clock::time_point moment) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(moment - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

} // namespace

LinkTraffic::LinkTraffic(SimulatedDevice& device, const ServeOptions& options,
                         const char* logPrefix, Send send, ServedLink::Framing framing)
    : link_(device, framing), options_(options), logPrefix_(logPrefix), send_(std::move(send)) {}

void LinkTraffic::receive(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    lastArrival_ = Clock::now();
    const QString settingsBefore = link_.device().model().summary();
    for (const ServedRequest& exchange : link_.receive(bytes)) {
        log("<-", exchange.request);
        if (exchange.reply.isEmpty())
            continue;
        const quint16 address = registerOf(exchange.rtuRequest);
        const auto late = options_.lateRegisters.find(address);
        const auto delay = late == options_.lateRegisters.end() ? options_.delay : late->second;
        schedule(lastArrival_ + delay, exchange.reply);
        if (options_.repeatedRegisters.count(address) != 0)
            schedule(lastArrival_ + delay, exchange.reply); // right behind the first copy
    }
    const QString settingsAfter = link_.device().model().summary();
    if (options_.verbose && settingsAfter != settingsBefore)
        std::fprintf(stderr, "   now %s\n", qPrintable(settingsAfter));
}

void LinkTraffic::schedule(Clock::time_point due, const QByteArray& bytes) {
    // In the order they fall due: a late reply lets the ones after it go first.
    const auto at =
        std::upper_bound(pending_.begin(), pending_.end(), due,
                         [](Clock::time_point t, const PendingReply& p) { return t < p.due; });
    pending_.insert(at, {due, bytes});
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
