#include "serial/transmitter.h"

#include "frame/hex_text.h"
#include "main_window/controls.h"
#include "serial/comm_port.h"
#include "serial/traffic_log.h"

#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>

Transmitter::Transmitter(Controls& ui, TrafficLog& log) : ui_(ui), log_(log) {}

void Transmitter::SendTxFrame() {
    const QByteArray bytes = frameBytes(txFrame);
    log_.logFrame(QStringLiteral(" send "), bytes);
    ui_.MSComm1->output(bytes);
}

void Transmitter::SendLongFrame(int digitCount, bool secretPayload) {
    const QByteArray bytes = frameBytes(txLongFrame);
    const int payload = std::clamp(digitCount, 0, kLongPayloadMaxDigits) / 2;
    const HiddenBytes hidden{kShortFrameSize, secretPayload ? payload : 0};
    log_.logFrame(QStringLiteral(" send "), QByteArrayView(bytes).first(kShortFrameSize + payload),
                  hidden);
    ui_.MSComm1->output(bytes);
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

std::optional<quint8> Transmitter::requestDeviceId() {
    if (!ui_.MSComm1->portOpen())
        return std::nullopt;
    return deviceId();
}

void Transmitter::sendRead(quint8 id, const QString& address, qint16 code) {
    ui_.Text10->setText(address);
    txFrame = buildFromWorkingFields(id, 0x03, QStringLiteral("0001"));
    pendingRequest = code;
    SendTxFrame();
}

void Transmitter::sendWrite(quint8 id, quint8 function, const QString& address,
                            const QString& value, std::optional<qint16> code) {
    ui_.Text10->setText(address);
    ui_.Text23->setText(value);
    txFrame = buildFromWorkingFields(id, function, ui_.Text23->text());
    if (code)
        pendingRequest = *code;
    SendTxFrame();
}

void Transmitter::buildLongHeader(quint8 id, const QString& address, const QString& count) {
    ui_.Text10->setText(address);
    ui_.Text23->setText(count);
    const ShortFrame header = buildFromWorkingFields(id, 0x06, ui_.Text23->text());
    txLongFrame.fill(0); // no byte of an earlier write goes out past this one's payload
    std::copy(header.begin(), header.end(), txLongFrame.begin());
}

ShortFrame Transmitter::buildFromWorkingFields(quint8 id, quint8 function, const QString& value) {
    // The device ID and function are whole bytes: spelt with two digits, so that the CRC covers
    // exactly the bytes that go out however the ID was typed.
    const QString address = ui_.Text10->text();
    frameHex = hex_text::byteText(id) + hex_text::byteText(function) + address + value;
    crcHex = Chr_crc(frameHex);
    ui_.Text13->setText(crcHex);
    return shortFrame(id, function, address, value, ui_.Text13->text());
}
