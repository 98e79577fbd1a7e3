#pragma once

#include "devsim/served_link.h"

#include <QByteArray>
#include <QByteArrayView>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <set>

class SimulatedDevice;

struct ServeOptions {
    std::chrono::milliseconds delay{0}; // before each reply
    bool verbose = false;               // each request and reply in hex on stderr
    // A read of one of these registers is answered after its own delay instead (a device that
    // answers one request too late), or twice over.
    std::map<quint16, std::chrono::milliseconds> lateRegisters;
    std::set<quint16> repeatedRegisters;
};

// The timing of one link to the device (its pseudo-terminal, or a TCP client): a reply leaves
// `delay` after its request while the link goes on being read, and bytes that wait for the rest
// of a request are dropped once the link has been quiet for a while.
class LinkTraffic {
public:
    using Send = std::function<void(QByteArrayView)>;

    // `logPrefix` starts each --verbose line of this link.
    LinkTraffic(SimulatedDevice& device, const ServeOptions& options, const char* logPrefix,
                Send send, ServedLink::Framing framing = ServedLink::Framing::Rtu);

    // Bytes as they arrived: the requests they complete are answered, each reply sent when due.
    void receive(QByteArrayView bytes);

    // Bytes that the device could not make out: whatever request was under way is lost.
    void hearNoise() { link_.dropPartialRequest(); }

    // The peer left: its request under way and the replies not yet sent go with it.
    void forget();

    // Sends the replies that are due and drops a request under way once the link is quiet.
    void tend();

    // Milliseconds until tend() has something to do; -1 when nothing waits.
    int msUntilDue() const;

private:
    using Clock = std::chrono::steady_clock;

    struct PendingReply {
        Clock::time_point due;
        QByteArray bytes;
    };

    void log(const char* direction, const QByteArray& bytes) const;
    void schedule(Clock::time_point due, const QByteArray& bytes);

    ServedLink link_;
    const ServeOptions options_;
    const char* logPrefix_;
    Send send_;
    std::deque<PendingReply> pending_;
    Clock::time_point lastArrival_;
};
