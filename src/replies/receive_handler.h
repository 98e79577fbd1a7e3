#pragma once

#include <QByteArray>
#include <QObject>

struct Controls;
class SerialSettings;
class TrafficLog;
class Transmitter;

// The one receive handler: every reply is logged, then decoded according to its function code
// and the code of the last read request sent.
class ReceiveHandler : public QObject {
    Q_OBJECT
public:
    ReceiveHandler(Controls& ui, Transmitter& tx, TrafficLog& log, SerialSettings& settings,
                   QObject* parent = nullptr);

    // The bytes of the last reply taken.
    const QByteArray& rxChunk() const { return rxChunk_; }

    void MSComm1_OnComm();

    // Logs one whole reply and decodes it under the code of the last read sent.
    void handleReply(const QByteArray& reply);

private:
    void decodeRegisterReply(qint16 code);
    void appendLongRead(qint16 code);

    Controls& ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    SerialSettings& settings_;
    QByteArray rxChunk_;
};
