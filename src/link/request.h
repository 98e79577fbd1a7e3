#pragma once

#include "frame/hidden_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>

// One request on the line: its bytes, how the log shows them, and what its reply is for.
struct Request {
    QByteArray frame;
    qsizetype loggedSize = -1; // bytes the log shows; -1 for all (a long write shows its payload)
    HiddenBytes hidden;        // bytes the log masks
    QString name;              // for reports: "Read Status", "Write appKey"
    qint16 code = 0;           // the request code its function-03 reply is decoded under
    bool secretRead = false;   // its reply carries a key
    bool ascii = false;        // a Modbus ASCII frame: any reply ends the wait; none is decoded
    quint64 ticket = 0;        // given by the session

    quint8 deviceId() const { return frame.isEmpty() ? 0 : quint8(frame[0]); }
    quint8 function() const { return frame.size() < 2 ? 0 : quint8(frame[1]); }
    quint16 address() const {
        return frame.size() < 4 ? 0 : quint16(quint8(frame[2]) << 8 | quint8(frame[3]));
    }
    quint16 count() const {
        return frame.size() < 6 ? 0 : quint16(quint8(frame[4]) << 8 | quint8(frame[5]));
    }
    // The bytes that the log shows.
    QByteArrayView loggedBytes() const {
        const QByteArrayView bytes(frame);
        return loggedSize < 0 ? bytes : bytes.first(std::min(loggedSize, bytes.size()));
    }
    // Device ID 00 is a broadcast: no device answers it.
    bool awaitsReply() const { return ascii || deviceId() != 0; }
};
