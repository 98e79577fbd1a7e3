#pragma once

#include "frame/crc.h"
#include "frame/request_frame.h"

#include <QString>
#include <optional>

struct Request;
class CommPort;
class DeviceSession;
class QLineEdit;
class QStatusBar;

// The controls that the transmit path reads and writes.
struct TransmitterControls {
    QStatusBar* statusBar = nullptr;
    CommPort* MSComm1 = nullptr;
    QLineEdit* Text8 = nullptr;  // device ID
    QLineEdit* Text10 = nullptr; // working field: address
    QLineEdit* Text13 = nullptr; // working field: CRC
    QLineEdit* Text23 = nullptr; // working field: value
};

// The transmit path that every sender shares: the request is assembled through the working fields
// (address Text10, value Text23, CRC Text13) and handed to the session, which puts it on the line
// (and in the log) when the line is free.
class Transmitter {
public:
    Transmitter(const TransmitterControls& controls, DeviceSession& session);

    CrcTables crcTables; // filled at start-up
    QString frameHex;    // the request as hex text, without its CRC
    QString crcHex;      // its CRC in wire order
    ShortFrame txFrame{};
    LongFrame txLongFrame{};
    qint16 pendingRequest = 0; // code of the last read request sent

    QString Chr_crc(QStringView text) const { return ::Chr_crc(crcTables, text); }

    DeviceSession& session() { return session_; }

    // Each send returns the request's ticket with the session, or 0 when it was not taken.

    // Sends the 8-byte request.
    quint64 SendTxFrame();
    // Sends all 39 bytes; the log shows the header and digitCount / 2 payload bytes, a secret
    // payload as "**" per byte.
    quint64 SendLongFrame(int digitCount, bool secretPayload = false);
    // Sends a Modbus ASCII frame as typed; it is not logged.
    quint64 sendAscii(const QByteArray& frame);

    // The device ID in Text8, or nothing when it does not name one byte; the refusal is reported
    // in the status bar.
    std::optional<quint8> deviceId();

    // The gate of every sender: nothing while the port is closed (the status bar says so);
    // otherwise deviceId().
    std::optional<quint8> requestDeviceId();
    // Whether the port is open; when not, the status bar says that nothing was sent.
    bool portOpenOrSay();

    // A one-register read (function 03, count 0001) of `address`; sets pendingRequest to `code`.
    quint64 sendRead(quint8 id, const QString& address, qint16 code);

    // A single write (`function` 05 or 06) of the four-digit `value` to `address`. Writes leave
    // pendingRequest alone, except those whose echo the receive handler must recognise.
    quint64 sendWrite(quint8 id, quint8 function, const QString& address, const QString& value,
                      std::optional<qint16> code = std::nullopt);

    // Bytes 0..7 of txLongFrame: a function-06 request of `count` to `address` with its CRC; the
    // bytes after it are zeroed. The caller stores the payload and then calls SendLongFrame.
    void buildLongHeader(quint8 id, const QString& address, const QString& count);

    // frameHex, crcHex, Text13 and the 8 frame bytes from the address in Text10 and `value`.
    ShortFrame buildFromWorkingFields(quint8 id, quint8 function, const QString& value);

private:
    quint64 submit(Request request);

    TransmitterControls ui_;
    DeviceSession& session_;
};
