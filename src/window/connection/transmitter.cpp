/*
 * Routes the window's requests to the DeviceSession. submit hands each one over and reports a full
 * queue in the status bar. It then attaches a view to the reply, or has the reply delete itself
 * once finished. Hand-made requests (the 8-byte frame and typed ASCII frames) are kept by ticket
 * in handMade_ until the session reports them finished. Their answers reach handMadeView_ only
 * when the frame is not ASCII and answered a register. The gates check the open port and the
 * device ID, and buildFromWorkingFields makes the frame text and CRC from Text10 and fills Text13.
 */
#include "window/connection/transmitter.h"

#include "device/register_frames.h"
#include "device/register_map.h"
#include "frame/hex_text.h"
#include "link/comm_port.h"
#include "link/device_reply.h"
#include "link/device_session.h"

#include <QLineEdit>
#include <QStatusBar>

namespace {

// The name is derived from the function, address and count read back out of the bytes, so a
// hand-built frame is named like one built by the program.
Request handMadeRequest(const QByteArray& bytes) {
    Request request;
    request.frame = bytes;
    request.name =
        register_map::requestName(request.function(), request.address(), request.count());
    return request;
}

} // namespace

Transmitter::Transmitter(const TransmitterControls& controls, DeviceSession& session,
                         QObject* parent)
    : QObject(parent), ui_(controls), session_(session) {
    // A ticket once finished is no hand-made request any more.
    connect(&session_, &DeviceSession::finished, this,
            [this](const Request& request) { handMade_.remove(request.ticket); });
}

// A non-empty handMadeView replaces the stored one for every later hand-made answer; an empty one
// keeps the current one.
DeviceReply* Transmitter::send(Request request, View view, View handMadeView) {
    if (handMadeView)
        handMadeView_ = std::move(handMadeView);
    return submit(std::move(request), std::move(view));
}

DeviceReply* Transmitter::submit(Request request, View view) {
    const QString name = request.name;
    DeviceReply* reply = session_.submit(std::move(request));
    // A null reply means the session refused the request because its queue is full; the request is
    // dropped.
    if (!reply) {
        ui_.statusBar->showMessage(
            QStringLiteral("%1 not sent: %2 requests already wait for the line")
                .arg(name)
                .arg(DeviceSession::kMostWaiting));
        return nullptr;
    }
    // Without a view, the reply deletes itself after it finishes.
    if (view)
        whenFinished(reply, this, std::move(view));
    else
        connect(reply, &DeviceReply::finished, reply, &QObject::deleteLater);
    return reply;
}

DeviceReply* Transmitter::sendHandMade(Request request) {
    // Ticketed before it can go out: the session may put it on the line at once.
    const quint64 ticket = session_.nextTicket();
    handMade_.insert(ticket);
    // handMadeView_ is read when the answer arrives, not when the request is made, so the view
    // current at that moment is used.
    View view = [this](const Exchange& exchange) {
        if (!exchange.request.ascii && answeredRegister(exchange) && handMadeView_)
            handMadeView_(exchange);
    };
    DeviceReply* reply = submit(std::move(request), std::move(view));
    // A refused request is never finished by the session, so its ticket is removed here.
    if (!reply)
        handMade_.remove(ticket);
    return reply;
}

DeviceReply* Transmitter::SendTxFrame() {
    return sendHandMade(handMadeRequest(frameBytes(txFrame)));
}

DeviceReply* Transmitter::sendAscii(const QByteArray& frame) {
    Request request;
    request.frame = frame;
    request.name = QStringLiteral("ASCII frame");
    request.ascii = true;
    return sendHandMade(std::move(request));
}

QByteArrayView Transmitter::shownBytes(const Request& request) {
    // The composer's ASCII frames stay out of the log.
    if (request.ascii)
        return {};
    return register_frames::shownBytes(request.frame);
}

std::optional<quint8> Transmitter::deviceId() {
    const QString text = ui_.Text8->text();
    // requestByte decides what text counts as one byte; the message quotes the text as it was
    // typed.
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

ShortFrame Transmitter::buildFromWorkingFields(quint8 id, quint8 function, const QString& value) {
    // The device ID and function are whole bytes: spelt with two digits, so that the CRC covers
    // exactly the bytes that go out however the ID was typed.
    const QString address = ui_.Text10->text();
    // For example, ID 1, function 6, address "0010" and value "0003" give frameHex "0106" + "0010"
    // + "0003".
    frameHex = hex_text::byteText(id) + hex_text::byteText(function) + address + value;
    crcHex = Chr_crc(frameHex);
    ui_.Text13->setText(crcHex);
    // The frame takes its CRC from Text13, which now holds crcHex.
    return shortFrame(id, function, address, value, ui_.Text13->text());
}
