#pragma once

#include "frame/hidden_bytes.h"
#include "link/device_session.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

struct Controls;
class TrafficLog;

// The one receive handler: every reply is logged, then decoded for the request it answers. A
// reply that answers no waiting request, or that is spoilt, is logged and decoded into nothing.
class ReceiveHandler : public QObject {
    Q_OBJECT
public:
    ReceiveHandler(Controls& ui, DeviceSession& session, TrafficLog& log,
                   QObject* parent = nullptr);

    // The bytes of the last reply taken.
    const QByteArray& rxChunk() const { return rxChunk_; }

    void MSComm1_OnComm();

    // Judges one whole reply against the waiting request, then shows it.
    void handleReply(const QByteArray& reply);
    // Logs a judged reply and, when it answers its request, decodes it under the request's code.
    void showReply(const QByteArray& reply, const DeviceSession::Received& judged);

private:
    void decodeRegisterReply(qint16 code);
    void appendLongRead(qint16 code);
    // While the keys are hidden, no byte of a key goes into the log in clear.
    HiddenBytes hiddenKeyBytes(const Request* answered) const;

    Controls& ui_;
    DeviceSession& session_;
    TrafficLog& log_;
    QByteArray rxChunk_;
    QElapsedTimer sinceSecretRead_; // a key read's reply may still be on its way
};
