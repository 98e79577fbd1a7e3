#pragma once

#include "frame/crc.h"
#include "frame/request_frame.h"

#include <QString>
#include <optional>

struct Controls;
class TrafficLog;

// The transmit path that every sender shares: the request is assembled through the working fields
// (address Text10, value Text23, CRC Text13), logged, then handed to the port.
class Transmitter {
public:
    Transmitter(Controls& ui, TrafficLog& log);

    CrcTables crcTables; // filled at start-up
    QString frameHex;    // the request as hex text, without its CRC
    QString crcHex;      // its CRC in wire order
    ShortFrame txFrame{};
    LongFrame txLongFrame{};
    qint16 pendingRequest = 0; // code of the last read request sent

    QString Chr_crc(QStringView text) const { return ::Chr_crc(crcTables, text); }

    // Logs and sends the 8-byte request.
    void SendTxFrame();
    // Logs the header and digitCount / 2 payload bytes, and sends all 39 bytes. A secret payload
    // is logged as "**" per byte.
    void SendLongFrame(int digitCount, bool secretPayload = false);

    // The device ID in Text8, or nothing when it does not name one byte; the refusal is reported
    // in the status bar.
    std::optional<quint8> deviceId();

    // The gate of every sender: nothing, silently, while the port is closed; otherwise deviceId().
    std::optional<quint8> requestDeviceId();

    // A one-register read (function 03, count 0001) of `address`; sets pendingRequest to `code`.
    void sendRead(quint8 id, const QString& address, qint16 code);

    // A single write (`function` 05 or 06) of the four-digit `value` to `address`. Writes leave
    // pendingRequest alone, except those whose echo the receive handler must recognise.
    void sendWrite(quint8 id, quint8 function, const QString& address, const QString& value,
                   std::optional<qint16> code = std::nullopt);

    // Bytes 0..7 of txLongFrame: a function-06 request of `count` to `address` with its CRC. The
    // caller stores the payload and then calls SendLongFrame.
    void buildLongHeader(quint8 id, const QString& address, const QString& count);

    // frameHex, crcHex, Text13 and the 8 frame bytes from the address in Text10 and `value`.
    ShortFrame buildFromWorkingFields(quint8 id, quint8 function, const QString& value);

private:
    Controls& ui_;
    TrafficLog& log_;
};
