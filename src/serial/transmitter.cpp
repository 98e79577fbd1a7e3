/*
 * Builds Modbus requests from the window's working fields and hands them to the device session.
 * Reads, writes and long-write headers first put their address and value into the text fields. A
 * short frame and its CRC are then built from those fields and stored in txFrame or txLongFrame.
 * SendTxFrame and SendLongFrame wrap the stored frame as a request tagged with pendingRequest, so
 * a frame must be built before it is sent. A full queue, a bad device ID or a closed port is
 * reported in the status bar, each time with the note that nothing was sent.
 */
#include "serial/transmitter.h"

#include "device/register_map.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "link/comm_port.h"
#include "link/device_session.h"

#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>

namespace {

Request rtuRequest(const QByteArray& bytes, qint16 code) {
    Request request;
    request.frame = bytes;
    request.code = code;
    // The name and the secret flag are derived from the frame's own function, address and count.
    request.name =
        register_map::requestName(request.function(), request.address(), request.count());
    // Only reads of holding registers that the register map marks secret are flagged.
    request.secretRead = request.function() == modbus::kReadHoldingRegisters &&
                         register_map::isSecretRegister(request.address());
    return request;
}

} // namespace

Transmitter::Transmitter(const TransmitterControls& controls, DeviceSession& session)
    : ui_(controls), session_(session) {}

quint64 Transmitter::SendTxFrame() {
    return submit(rtuRequest(frameBytes(txFrame), pendingRequest));
}

quint64 Transmitter::SendLongFrame(int digitCount, bool secretPayload) {
    Request request = rtuRequest(frameBytes(txLongFrame), pendingRequest);
    // Two hex digits make a byte, so an odd count drops its last digit. For example, 7 digits give
    // 3 payload bytes, a negative count gives 0, and the count is capped at kLongPayloadMaxDigits.
    const int payload = std::clamp(digitCount, 0, kLongPayloadMaxDigits) / 2;
    request.loggedSize = kShortFrameSize + payload;
    // The hidden range starts right after the short frame and covers the payload only when it is
    // secret.
    request.hidden = {kShortFrameSize, secretPayload ? payload : 0};
    return submit(std::move(request));
}

quint64 Transmitter::sendAscii(const QByteArray& frame) {
    Request request;
    request.frame = frame;
    request.name = QStringLiteral("ASCII frame");
    request.ascii = true;
    request.loggedSize = 0; // the composer's ASCII frames stay out of the log
    request.code = pendingRequest;
    return submit(std::move(request));
}

quint64 Transmitter::submit(Request request) {
    const QString name = request.name;
    const quint64 ticket = session_.submit(std::move(request));
    // A ticket of 0 means the session refused the request because its queue was full.
    if (ticket == 0) {
        ui_.statusBar->showMessage(
            QStringLiteral("%1 not sent: %2 requests already wait for the line")
                .arg(name)
                .arg(DeviceSession::kMostWaiting));
    }
    return ticket;
}

std::optional<quint8> Transmitter::deviceId() {
    const QString text = ui_.Text8->text();
    const auto id = hex_text::requestByte(text);
    if (!id) {
        ui_.statusBar->showMessage(
            QStringLiteral("Device ID \"%1\" refused: enter a hex number 00..FF (device IDs run "
                           "01..F7); nothing was sent")
                .arg(text));
    }
    return id;
}

bool Transmitter::portOpenOrSay() {
    if (ui_.MSComm1->portOpen())
        return true;
    ui_.statusBar->showMessage(
        QStringLiteral("The port is closed: press Connect first; nothing was sent"));
    return false;
}

std::optional<quint8> Transmitter::requestDeviceId() {
    if (!portOpenOrSay())
        return std::nullopt;
    return deviceId();
}

quint64 Transmitter::sendRead(quint8 id, const QString& address, qint16 code) {
    ui_.Text10->setText(address);
    // The count "0001" reads one register.
    txFrame = buildFromWorkingFields(id, modbus::kReadHoldingRegisters, QStringLiteral("0001"));
    pendingRequest = code;
    return SendTxFrame();
}

quint64 Transmitter::sendWrite(quint8 id, quint8 function, const QString& address,
                               const QString& value, std::optional<qint16> code) {
    ui_.Text10->setText(address);
    ui_.Text23->setText(value);
    txFrame = buildFromWorkingFields(id, function, ui_.Text23->text());
    // Without a code, the tag set by an earlier request stays in force.
    if (code)
        pendingRequest = *code;
    return SendTxFrame();
}

void Transmitter::buildLongHeader(quint8 id, const QString& address, const QString& count) {
    ui_.Text10->setText(address);
    ui_.Text23->setText(count);
    const ShortFrame header =
        buildFromWorkingFields(id, modbus::kWriteRegister, ui_.Text23->text());
    txLongFrame.fill(0); // no byte of an earlier write goes out past this one's payload
    // Only the header bytes are copied to the front. The payload after kShortFrameSize is left to
    // be filled in separately.
    std::copy(header.begin(), header.end(), txLongFrame.begin());
}

ShortFrame Transmitter::buildFromWorkingFields(quint8 id, quint8 function, const QString& value) {
    // The device ID and function are whole bytes: spelt with two digits, so that the CRC covers
    // exactly the bytes that go out however the ID was typed.
    const QString address = ui_.Text10->text();
    // For ID 1 and function 6 the text starts "0106", followed by the address and value fields as
    // typed, e.g. "0106" + "0010" + "0001".
    frameHex = hex_text::byteText(id) + hex_text::byteText(function) + address + value;
    crcHex = Chr_crc(frameHex);
    ui_.Text13->setText(crcHex);
    // The CRC passes through Text13, so the frame carries the text that the field shows.
    return shortFrame(id, function, address, value, ui_.Text13->text());
}
