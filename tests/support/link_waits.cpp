/*
 * Turns the link's signals into blocking calls for tests. until runs the event loop on a
 * predicate, and open and transact use it to wait for the outcome of an open or for a reply.
 */
#include "link_waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace link_waits {

bool until(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // an event at the deadline, so that the wait below ends then at the latest
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // done is checked once more, so a condition met right at the deadline still counts.
    return done();
}

std::optional<QString> open(DeviceLink& link, const QString& portName, const QString& settings) {
    bool finished = false;
    std::optional<QString> failure;
    const auto opened = QObject::connect(&link, &DeviceLink::opened, [&] { finished = true; });
    const auto failed = QObject::connect(&link, &DeviceLink::openFailed, [&](const QString& why) {
        failure = why;
        finished = true;
    });
    link.open(portName, settings);
    until([&] { return finished; });
    // The lambdas hold references to locals, so they are disconnected before this frame ends.
    QObject::disconnect(opened);
    QObject::disconnect(failed);
    if (!finished)
        return QStringLiteral("the port did not open in time");
    return failure;
}

Exchange transact(DeviceLink& link, Request request) {
    DeviceReply* reply = link.ask(std::move(request));
    until([reply] { return reply->isFinished(); });
    // The exchange is copied out before the reply is deleted here.
    const Exchange exchange = reply->exchange();
    delete reply;
    return exchange;
}

} // namespace link_waits
