#include "link/device_session.h"

#include "link/comm_port.h"
#include "link/device_reply.h"

namespace {

// A broadcast gets no reply, but the devices need a moment before the next request.
constexpr int kBroadcastTurnaroundMs = 100;

} // namespace

DeviceSession::DeviceSession(CommPort& port, QObject* parent) : QObject(parent), port_(port) {
    // A coarse timer may fire 5 % early: a time-out of 1,000 ms must not end at 950.
    replyTimer_.setTimerType(Qt::PreciseTimer);
    replyTimer_.setSingleShot(true);
    connect(&replyTimer_, &QTimer::timeout, this, &DeviceSession::replyTimedOut);
    quietAfterTimeout_.setTimerType(Qt::PreciseTimer);
    quietAfterTimeout_.setSingleShot(true);
    connect(&quietAfterTimeout_, &QTimer::timeout, this, [this] {
        silentDevice_.reset();
        sendNext();
    });
    connect(&port_, &CommPort::portClosed, this, &DeviceSession::abandonAll);
    connect(&port_, &CommPort::OnComm, this, &DeviceSession::takeFromPort);
}

void DeviceSession::takeFromPort() {
    // The port hands over one whole reply per event, so everything waiting is this reply.
    if (port_.inBufferCount() == 0)
        return;
    if (port_.commEvent() == CommPort::comEvReceive)
        take(port_.input());
    else if (port_.commEvent() == CommPort::comEvStray)
        takeStray(port_.input());
}

void DeviceSession::takeStray(const QByteArray& reply) {
    if (quietAfterTimeout_.isActive())
        quietAfterTimeout_.start();
    // The link knows it answers none of our requests: reported as ignored, the wait goes on.
    const Received received{onLine_ ? ReplyVerdict::Unrelated : ReplyVerdict::Unrequested, onLine_};
    emit this->received(reply, received);
}

DeviceReply* DeviceSession::submit(Request request) {
    if (qsizetype(queued_.size()) >= kMostWaiting)
        return nullptr;
    request.ticket = ++lastTicket_;
    auto* reply = new DeviceReply(request, this);
    replies_.insert(request.ticket, reply);
    queued_.push_back(std::move(request));
    if (!onLine_ && !nextScheduled_)
        sendNext();
    return reply;
}

void DeviceSession::setReplyTimeoutMs(int ms) {
    replyTimeoutMs_ = ms;
    port_.setReplyTimeoutMs(ms);
}

DeviceSession::Received DeviceSession::take(const QByteArray& reply) {
    // Whatever arrives while the line should fall quiet is a late answer to nobody: the wait
    // starts again.
    if (quietAfterTimeout_.isActive())
        quietAfterTimeout_.start();
    const ReplyVerdict verdict = judgeReply(waiting(), reply);
    Received received{verdict, onLine_};
    emit this->received(reply, received);
    // Whoever heard of the reply may have closed the port, which ended the wait already.
    const bool stillWaiting =
        onLine_ && received.request && onLine_->ticket == received.request->ticket;
    if (endsWait(verdict) && stillWaiting) {
        finish(verdict == ReplyVerdict::Answer      ? Outcome::Answered
               : verdict == ReplyVerdict::Exception ? Outcome::Exception
                                                    : Outcome::Garbled,
               reply);
    }
    return received;
}

void DeviceSession::abandonAll() {
    replyTimer_.stop();
    quietAfterTimeout_.stop();
    silentDevice_.reset();
    std::deque<Request> dropped;
    dropped.swap(queued_);
    if (onLine_)
        dropped.push_front(*std::exchange(onLine_, std::nullopt));
    for (const Request& request : dropped)
        report(request, Outcome::Abandoned, {});
}

void DeviceSession::sendNext() {
    nextScheduled_ = false;
    if (onLine_ || queued_.empty())
        return;
    if (!port_.portOpen()) {
        abandonAll();
        return;
    }
    // A device that did not answer in time may answer still: the next request to it waits until
    // the line has been quiet for a while, so that the late reply is not taken for its answer.
    // A request to another device goes at once; its device ID tells a late reply apart.
    if (silentDevice_ && queued_.front().deviceId() == *silentDevice_ &&
        quietAfterTimeout_.isActive())
        return;
    onLine_ = std::move(queued_.front());
    queued_.pop_front();
    emit sent(*onLine_);
    if (!port_.output(onLine_->frame)) {
        finish(Outcome::WriteFailed);
        return;
    }
    // The time-out runs from the request's last byte on the line.
    const int wireMs = reply_framing::wireTimeMs(onLine_->frame.size(), port_.baudRate());
    if (!onLine_->awaitsReply()) {
        QTimer::singleShot(wireMs + kBroadcastTurnaroundMs, this, [this, ticket = onLine_->ticket] {
            if (onLine_ && onLine_->ticket == ticket)
                finish(Outcome::NotAwaited);
        });
        return;
    }
    replyTimer_.start(wireMs + replyTimeoutMs_);
}

void DeviceSession::scheduleNext() {
    // After the reply in hand has been logged and decoded, so that the history reads in order.
    if (nextScheduled_ || queued_.empty())
        return;
    nextScheduled_ = true;
    QMetaObject::invokeMethod(this, &DeviceSession::sendNext, Qt::QueuedConnection);
}

void DeviceSession::replyTimedOut() {
    // A head that has not completed by now never will: it goes to the receive handler as it is,
    // judged against the request it was meant to answer.
    port_.releaseUnframed();
    if (!onLine_)
        return;
    silentDevice_ = onLine_->deviceId();
    quietAfterTimeout_.start(quietAfterTimeoutMs_);
    finish(Outcome::NoReply);
}

void DeviceSession::finish(Outcome outcome, const QByteArray& reply) {
    replyTimer_.stop();
    const Request request = *std::exchange(onLine_, std::nullopt);
    report(request, outcome, reply);
    scheduleNext();
}

void DeviceSession::report(const Request& request, Outcome outcome, const QByteArray& reply) {
    emit finished(request, outcome, reply);
    if (const QPointer<DeviceReply> asked = replies_.take(request.ticket))
        asked->finish(request, outcome, reply);
}
