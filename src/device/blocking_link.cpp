/*
 * Offers blocking open and request-and-reply calls over a CommPort and a DeviceSession, each by
 * running a local QEventLoop until the port opens or the session finishes the awaited request. The
 * port's receive events pass each reply into the session, which emits finished; transact accepts
 * only the finish whose ticket matches its own request. portError_ keeps the text of the last
 * port-level failure.
 */
#include "device/blocking_link.h"

#include <QEventLoop>

BlockingLink::BlockingLink(QObject* parent) : QObject(parent), session_(port_) {
    // As the window's receive handler does: each receive event carries one whole reply.
    connect(&port_, &CommPort::OnComm, this, &BlockingLink::replyArrived);
    connect(&port_, &CommPort::portLost, this,
            [this](const QString& reason) { portError_ = reason; });
    connect(&session_, &DeviceSession::sent, this, &BlockingLink::sent);
}

BlockingLink::~BlockingLink() {
    // The port is closed when the link is destroyed.
    port_.setPortOpen(false);
}

std::optional<QString> BlockingLink::open(const QString& portName, const QString& settings) {
    port_.setPortName(portName);
    port_.setSettings(settings);
    // True means the port opened at once; if it is neither open nor still opening, the failure is
    // immediate; otherwise this waits for portOpened or openFailed.
    if (port_.setPortOpen(true))
        return std::nullopt;
    if (!port_.opening())
        return port_.errorString();
    QEventLoop loop;
    std::optional<QString> failure;
    connect(&port_, &CommPort::portOpened, &loop, &QEventLoop::quit);
    connect(&port_, &CommPort::openFailed, &loop, [&](const QString& reason) {
        failure = reason;
        loop.quit();
    });
    loop.exec();
    // Stays nullopt when portOpened ended the loop.
    return failure;
}

Exchange BlockingLink::transact(Request request) {
    std::optional<Exchange> done;
    QEventLoop loop;
    // 0 while submit() runs: a request that finishes inside it (the port refused the bytes) is
    // this one, as nothing else is queued.
    quint64 awaited = 0;
    const auto connection = connect(
        &session_, &DeviceSession::finished, &loop,
        [&](const Request& finished, DeviceSession::Outcome outcome, const QByteArray& reply) {
            // Finishes of other tickets are ignored, but while awaited is still 0 any finish is
            // taken as this one.
            if (awaited != 0 && finished.ticket != awaited)
                return;
            done = Exchange{finished, outcome, reply};
            loop.quit();
        });
    const Request asked = request;
    awaited = session_.submit(std::move(request));
    // submit() gave no ticket and nothing finished, so the queue is full: a WriteFailed exchange
    // is made up without waiting.
    if (awaited == 0 && !done) {
        portError_ = QStringLiteral("too many requests wait for the line");
        done = Exchange{asked, DeviceSession::Outcome::WriteFailed, {}};
    }
    // A quit() before exec() is forgotten, hence the check first.
    while (!done)
        loop.exec();
    disconnect(connection);
    // The check on awaited keeps the full-queue message from being overwritten by the port's error
    // text.
    if (done->outcome == DeviceSession::Outcome::WriteFailed && awaited != 0)
        portError_ = port_.errorString();
    return *done;
}

void BlockingLink::replyArrived() {
    // Events other than receive, and receives with an empty buffer, are ignored.
    if (port_.commEvent() != CommPort::comEvReceive || port_.inBufferCount() == 0)
        return;
    const QByteArray reply = port_.input();
    // received is emitted before the session takes the reply, so its listeners still see the
    // request being waited on.
    emit received(reply, session_.waiting());
    session_.take(reply);
}
