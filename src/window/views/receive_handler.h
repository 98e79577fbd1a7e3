#pragma once

#include "frame/hidden_bytes.h"
#include "link/device_session.h"

#include <QByteArray>
#include <QObject>

class KeyReplyMask;
class QStatusBar;
class TrafficLog;

// The one receive handler: every reply that the session takes from the port goes into the log
// (a key's bytes masked while the keys are hidden), and a reply that answers no waiting request,
// or that is spoilt, is said to be ignored. What a reply means goes to the view of the request it
// answers, through that request's reply.
class ReceiveHandler : public QObject {
    Q_OBJECT
public:
    ReceiveHandler(DeviceSession& session, TrafficLog& log, QStatusBar* statusBar,
                   QObject* parent = nullptr);

    // The bytes of the last reply taken.
    const QByteArray& rxChunk() const { return rxChunk_; }

    // A whole reply, as the session judged it: logged, and said to be ignored when it answers
    // nothing.
    void MSComm1_OnComm(const QByteArray& reply, const DeviceSession::Received& judged);

signals:
    // A reply as it went into the log: `hidden` are the bytes that the log masked.
    void replyLogged(const QByteArray& reply, HiddenBytes hidden,
                     const DeviceSession::Received& judged);

private:
    TrafficLog& log_;
    QStatusBar* statusBar_;
    QByteArray rxChunk_;
    KeyReplyMask* keyMask_;
};
