#pragma once

#include "link/exchange.h"

#include <QObject>
#include <functional>

// The answer to one request, to come: finished() is emitted once, when the device has answered,
// the time-out has passed or the port has gone. Whoever asked deletes it (deleteLater) once read.
class DeviceReply : public QObject {
    Q_OBJECT
public:
    explicit DeviceReply(Request request, QObject* parent = nullptr);

    bool isFinished() const { return finished_; }
    const Exchange& exchange() const { return exchange_; }
    const Request& request() const { return exchange_.request; }
    DeviceSession::Outcome outcome() const { return exchange_.outcome; }
    const QByteArray& bytes() const { return exchange_.reply; }

    // Called by the session: records the outcome and emits finished().
    void finish(const Request& request, DeviceSession::Outcome outcome, const QByteArray& reply);

signals:
    void finished();

private:
    Exchange exchange_;
    bool finished_ = false;
};

// Calls `then` with what became of the request once its reply has finished, unless `context` is
// gone by then, and deletes the reply afterwards.
void whenFinished(DeviceReply* reply, QObject* context, std::function<void(const Exchange&)> then);
