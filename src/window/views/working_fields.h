#pragma once

#include "link/device_session.h"

#include <QObject>

class QLineEdit;
class Transmitter;

// The composer's address and CRC16 boxes and the shared value box below the log always show the
// last request: its register, its check value, the value it writes (a long write's count), and
// after a function-03 answer its first register in decimal. Shown only: nothing is built or
// decoded from them. A hand-made request's boxes show it as typed, so it is left to the composer.
class WorkingFields : public QObject {
    Q_OBJECT
public:
    WorkingFields(DeviceSession& session, const Transmitter& tx, QLineEdit* Text10,
                  QLineEdit* Text13, QLineEdit* Text23, QObject* parent = nullptr);

private:
    void sent(const Request& request);
    void finished(const Request& request, DeviceSession::Outcome outcome, const QByteArray& reply);

    const Transmitter& tx_;
    QLineEdit* Text10_;
    QLineEdit* Text13_;
    QLineEdit* Text23_;
};
