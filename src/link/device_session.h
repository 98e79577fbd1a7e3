#pragma once

#include "link/reply_framing.h"
#include "link/reply_match.h"
#include "link/request.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <optional>

class CommPort;
class DeviceReply;

// One request on the line at a time, as a half-duplex RS-485 line needs: a request sent while
// another waits for its reply goes out when that reply has come or its time-out has passed, in
// order. The session takes every whole reply from its port itself and judges it against the
// request it may answer; each request's answer comes as a reply object.
class DeviceSession : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Answered,    // a good reply came
        Exception,   // the device answered with an exception
        Garbled,     // the device answered, but the reply was spoilt
        NoReply,     // the reply time-out passed
        NotAwaited,  // sent to all devices (ID 00): nobody answers
        WriteFailed, // the port did not take the bytes
        Abandoned,   // the port closed first
    };
    Q_ENUM(Outcome)

    // Clicks can queue requests faster than a slow device answers; this many is plenty.
    static constexpr qsizetype kMostWaiting = 32;

    explicit DeviceSession(CommPort& port, QObject* parent = nullptr);

    // Sends the request at once when the line is free, otherwise after those before it. Returns
    // the answer to come, which the caller deletes once it has finished (deleteLater), or nullptr
    // when kMostWaiting requests already wait and it was not taken.
    DeviceReply* submit(Request request);

    // The ticket that the next request submitted will carry.
    quint64 nextTicket() const { return lastTicket_ + 1; }

    // Nothing on the line and nothing queued.
    bool idle() const { return !onLine_ && queued_.empty(); }

    // The request on the line, waiting for its reply.
    const Request* waiting() const { return onLine_ ? &*onLine_ : nullptr; }

    int replyTimeoutMs() const { return replyTimeoutMs_; }
    // Also how long the port holds an incomplete reply.
    void setReplyTimeoutMs(int ms);

    // After a request's time-out, how long the line must have been quiet before the next
    // request to the same device goes out, as careful masters recover.
    static constexpr int kQuietAfterTimeoutMs = 200;
    int quietAfterTimeoutMs() const { return quietAfterTimeoutMs_; }
    void setQuietAfterTimeoutMs(int ms) { quietAfterTimeoutMs_ = ms; }

    struct Received {
        ReplyVerdict verdict;
        std::optional<Request> request; // the request that waited, if any
    };
    // Judges one whole reply; received() says so, then a reply that ends the wait finishes its
    // request, and the next request goes out once this reply has been dealt with. The session
    // calls it for every reply its port frames; the fuzz target calls it straight.
    Received take(const QByteArray& reply);

    // Drops the request on the line and every queued one: the port closed.
    void abandonAll();

signals:
    // The request is about to go on the line.
    void sent(const Request& request);
    // A whole reply came, judged against the request that waited (before it finishes that one).
    void received(const QByteArray& reply, const DeviceSession::Received& judged);
    // `reply` holds the reply that ended the wait, if one did.
    void finished(const Request& request, DeviceSession::Outcome outcome, const QByteArray& reply);

private:
    void takeFromPort();
    void takeStray(const QByteArray& reply);
    void sendNext();
    void scheduleNext();
    void replyTimedOut();
    void finish(Outcome outcome, const QByteArray& reply = {});
    void report(const Request& request, Outcome outcome, const QByteArray& reply);

    CommPort& port_;
    std::deque<Request> queued_;
    std::optional<Request> onLine_;
    QTimer replyTimer_;
    QTimer quietAfterTimeout_;
    std::optional<quint8> silentDevice_; // the device that let its last request time out
    int quietAfterTimeoutMs_ = kQuietAfterTimeoutMs;
    quint64 lastTicket_ = 0;
    int replyTimeoutMs_ = reply_framing::kReplyTimeoutMs;
    bool nextScheduled_ = false;
    QHash<quint64, QPointer<DeviceReply>> replies_; // by ticket, for the requests asked
};
