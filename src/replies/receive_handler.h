#pragma once

#include "device/config_decoders.h"
#include "frame/hidden_bytes.h"
#include "link/device_session.h"

#include <QByteArray>
#include <QObject>

class CommPort;
class KeyReplyMask;
class QCheckBox;
class QLineEdit;
class QStatusBar;
class TrafficLog;
struct CredentialRow;

// The controls that the receive handler reads and writes itself.
struct ReceiveControls {
    CommPort* MSComm1 = nullptr;
    QStatusBar* statusBar = nullptr;
    const QCheckBox* Check8 = nullptr; // "Show keys"
    QLineEdit* Text23 = nullptr;       // the shared value box: a reply's first register
    QLineEdit* Text3 = nullptr;        // system status
    QLineEdit* Text54 = nullptr;       // model name
};

// The one receive handler: every reply is logged, then decoded for the request it answers. A
// reply that answers no waiting request, or that is spoilt, is logged and decoded into nothing.
// The status and model boxes it fills itself; the other answers it hands on, decoded as far as
// they are the same for every view.
class ReceiveHandler : public QObject {
    Q_OBJECT
public:
    ReceiveHandler(const ReceiveControls& controls, DeviceSession& session, TrafficLog& log,
                   QObject* parent = nullptr);

    // The bytes of the last reply taken.
    const QByteArray& rxChunk() const { return rxChunk_; }

    void MSComm1_OnComm();

    // Judges one whole reply against the waiting request, then shows it.
    void handleReply(const QByteArray& reply);
    // Logs a judged reply and, when it answers its request, decodes it under the request's code.
    void showReply(const QByteArray& reply, const DeviceSession::Received& judged);

signals:
    // A reply as it went into the log: `hidden` are the bytes that the log masked.
    void replyLogged(const QByteArray& reply, HiddenBytes hidden,
                     const DeviceSession::Received& judged);
    // A credential read's answer: the node's value as uppercase hex digits.
    void credentialAnswered(const CredentialRow& row, const QString& digits);
    void nodeParametersAnswered(const config_decoders::NodeParameters& parameters);
    void bridgeTableAnswered(const config_decoders::BridgeTable& table);
    // An answered register read that the handler does not show itself (the I/O panel's reads):
    // its request's code and the whole reply. The first register is in Text23 already.
    void registerAnswered(qint16 code, const QByteArray& reply);

private:
    void decodeRegisterReply(qint16 code);
    void appendLongRead(qint16 code);
    // While the keys are hidden, no byte of a key goes into the log in clear.

    ReceiveControls ui_;
    DeviceSession& session_;
    TrafficLog& log_;
    QByteArray rxChunk_;
    KeyReplyMask* keyMask_;
};
