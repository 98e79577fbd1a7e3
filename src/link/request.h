#pragma once

#include <QByteArray>
#include <QString>

// One request on the line: its bytes and its name for reports. What a reply to it means, and
// which of its bytes are a key's, is told by the register it names.
struct Request {
    QByteArray frame;
    QString name;       // for reports: "Read Status", "Write appKey"
    bool ascii = false; // a Modbus ASCII frame: any reply ends the wait; none is decoded
    quint64 ticket = 0; // given by the session

    quint8 deviceId() const { return frame.isEmpty() ? 0 : quint8(frame[0]); }
    quint8 function() const { return frame.size() < 2 ? 0 : quint8(frame[1]); }
    quint16 address() const {
        return frame.size() < 4 ? 0 : quint16(quint8(frame[2]) << 8 | quint8(frame[3]));
    }
    quint16 count() const {
        return frame.size() < 6 ? 0 : quint16(quint8(frame[4]) << 8 | quint8(frame[5]));
    }
    // Device ID 00 is a broadcast: no device answers it.
    bool awaitsReply() const { return ascii || deviceId() != 0; }
};
