/*
 * Records one request's outcome once, and hands it to a callback.
 */
#include "link/device_reply.h"

DeviceReply::DeviceReply(Request request, QObject* parent) : QObject(parent) {
    exchange_.request = std::move(request);
}

void DeviceReply::finish(const Request& request, DeviceSession::Outcome outcome,
                         const QByteArray& reply) {
    // Later calls are ignored, so finished() fires once and the first outcome stands.
    if (finished_)
        return;
    finished_ = true;
    exchange_ = Exchange{request, outcome, reply};
    emit finished();
}

void whenFinished(DeviceReply* reply, QObject* context, std::function<void(const Exchange&)> then) {
    const auto deliver = [reply, then = std::move(then)] {
        reply->deleteLater();
        then(reply->exchange());
    };
    // A finished reply emits nothing more, so delivery is queued on the context instead.
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(context, deliver, Qt::QueuedConnection);
        return;
    }
    QObject::connect(reply, &DeviceReply::finished, context, deliver, Qt::SingleShotConnection);
}
