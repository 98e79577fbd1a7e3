#pragma once

#include "line_peer.h"

#include <QByteArray>
#include <QMap>

// A radio node played by the test on the far end of the window's line: it answers register reads,
// echoes writes, stores long writes and returns them on the next long read.
class FakeNode {
public:
    explicit FakeNode(LinePeer& line);

    // Reads one request from the line and answers it; returns the request as it arrived.
    QByteArray serveOne();

    void setRegister(quint16 address, quint16 value) { registers_[address] = value; }
    QByteArray block(quint16 address) const { return blocks_.value(address); }

    // The reply to a long read of `data` at `address`: ID, 03, byte count, the address, the data
    // length, the data from byte 7 on, and the CRC.
    static QByteArray longReadReply(quint16 address, const QByteArray& data);

private:
    LinePeer& line_;
    QMap<quint16, quint16> registers_;
    QMap<quint16, QByteArray> blocks_;
};
