#pragma once

#include "frame/crc.h"
#include "frame/request_frame.h"
#include "link/exchange.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class CommPort;
class DeviceReply;
class DeviceSession;
class QLineEdit;
class QStatusBar;

// The controls that the transmit path reads and writes.
struct TransmitterControls {
    QStatusBar* statusBar = nullptr;
    CommPort* MSComm1 = nullptr;
    QLineEdit* Text8 = nullptr;  // device ID
    QLineEdit* Text10 = nullptr; // the composer's address box
    QLineEdit* Text13 = nullptr; // the composer's CRC16 box
};

// The transmit path that every sender shares. A request built by the device core goes to the
// session, which puts it on the line (and in the log) when the line is free; what became of it
// goes to the sender's view once its reply has finished. The hand-made frames of the composer
// (and the window's own hand-made send routines) go the same way, their answer to the view of the
// last read.
class Transmitter : public QObject {
    Q_OBJECT
public:
    // What the sender shows of a finished request: the device's answer, or why there is none.
    using View = std::function<void(const Exchange&)>;

    Transmitter(const TransmitterControls& controls, DeviceSession& session,
                QObject* parent = nullptr);

    CrcTables crcTables; // filled at start-up
    QString frameHex;    // the hand-made request as hex text, without its CRC
    QString crcHex;      // its CRC in wire order
    ShortFrame txFrame{};

    QString Chr_crc(QStringView text) const { return ::Chr_crc(crcTables, text); }

    DeviceSession& session() const { return session_; }

    // The device ID in Text8, or nothing when it does not name one byte; the refusal is reported
    // in the status bar.
    std::optional<quint8> deviceId();
    // The gate of every sender: nothing while the port is closed (the status bar says so);
    // otherwise deviceId().
    std::optional<quint8> requestDeviceId();
    // Whether the port is open; when not, the status bar says that nothing was sent.
    bool portOpenOrSay();

    // Sends `request`; `view` gets what became of it once it has finished. A read (or a settings
    // write) names in `handMadeView` what a hand-made frame's answer after it shows, as the one
    // the window would decode under that request. Returns the answer to come, or nullptr when it
    // was not taken (too many wait; the status bar says so).
    DeviceReply* send(Request request, View view = {}, View handMadeView = {});

    // The composer's hand-made frames: the 8 bytes of txFrame, whose function-03 answer goes to
    // the view of the last read, and a Modbus ASCII frame as typed (not logged).
    DeviceReply* SendTxFrame();
    DeviceReply* sendAscii(const QByteArray& frame);

    // frameHex, crcHex, Text13 and the 8 frame bytes from the address in Text10 and `value`.
    ShortFrame buildFromWorkingFields(quint8 id, quint8 function, const QString& value);

    // The bytes of a request that the log and the recording show: none of an ASCII frame.
    static QByteArrayView shownBytes(const Request& request);
    // Whether the request is hand-made: the composer's boxes show it as typed.
    bool handMade(const Request& request) const { return handMade_.contains(request.ticket); }

private:
    DeviceReply* submit(Request request, View view);
    DeviceReply* sendHandMade(Request request);

    TransmitterControls ui_;
    DeviceSession& session_;
    View handMadeView_;
    QSet<quint64> handMade_; // tickets of the hand-made requests
};
