/*
 * Takes each whole reply from the serial port, has the device session judge it against the waiting
 * request, logs it, and passes it on through replyLogged. KeyReplyMask picks the key bytes: the
 * log always masks them, and the signal carries the mask only while the Show keys box is
 * unchecked. Answered function-03 replies are then decoded from rxChunk_ in two steps. First the
 * long reads (credentials, node parameters, bridge table) are emitted decoded. Then the first
 * register goes into Text23 and either fills the status or model box or is handed on with
 * registerAnswered.
 */
#include "replies/receive_handler.h"

#include "device/key_bytes.h"
#include "device_config/credential_rows.h"
#include "device_config/key_visibility.h"
#include "frame/modbus_functions.h"
#include "link/comm_port.h"
#include "link/device_session.h"
#include "link/session_reports.h"
#include "replies/request_codes.h"
#include "serial/traffic_log.h"

#include <QLineEdit>
#include <QStatusBar>

namespace {

// The shortest reply that carries a register: ID, function, count, two bytes, CRC. Anything
// shorter is an exception reply.
constexpr qsizetype kShortestRegisterReply = 7;

// Byte 1 must be exactly function 03. An exception reply sets that byte's high bit, so the
// comparison rules it out, and the length check makes sure that bytes 3 and 4 exist for
// decodeRegisterReply.
bool isRegisterReply(QByteArrayView reply) {
    return reply.size() >= kShortestRegisterReply &&
           quint8(reply[1]) == modbus::kReadHoldingRegisters;
}

} // namespace

ReceiveHandler::ReceiveHandler(const ReceiveControls& controls, DeviceSession& session,
                               TrafficLog& log, QObject* parent)
    : QObject(parent), ui_(controls), session_(session), log_(log),
      keyMask_(new KeyReplyMask(session, this)) {
    connect(ui_.MSComm1, &CommPort::OnComm, this, &ReceiveHandler::MSComm1_OnComm);
}

void ReceiveHandler::MSComm1_OnComm() {
    if (ui_.MSComm1->commEvent() != CommPort::comEvReceive || ui_.MSComm1->inBufferCount() == 0)
        return;
    // The port hands over one whole reply per event, so everything waiting is this reply.
    handleReply(ui_.MSComm1->input());
}

void ReceiveHandler::handleReply(const QByteArray& reply) {
    showReply(reply, session_.take(reply));
}

void ReceiveHandler::showReply(const QByteArray& reply, const DeviceSession::Received& received) {
    rxChunk_ = reply;
    // The pointer points into `received` and is used only within this call.
    const Request* request = received.request ? &*received.request : nullptr;
    const bool answer = received.verdict == ReplyVerdict::Answer;
    const HiddenBytes keyBytes = keyMask_->of(rxChunk_, answer ? request : nullptr);
    log_.logFrame(QStringLiteral(" receive "), rxChunk_, keyBytes);
    emit replyLogged(rxChunk_, keysShown(ui_.Check8) ? HiddenBytes{} : keyBytes, received);

    // A reply that ends no wait is reported in the status bar with its verdict and is not decoded.
    if (!endsWait(received.verdict)) {
        ui_.statusBar->showMessage(
            session_reports::ignoredReport(received.verdict, request, rxChunk_));
        return;
    }
    if (answer && !request->ascii && isRegisterReply(rxChunk_)) {
        // For the node-parameter, bridge-table and credential codes both steps emit, because
        // decodeRegisterReply's default branch hands those codes on as well.
        appendLongRead(request->code);
        decodeRegisterReply(request->code);
    }
}

void ReceiveHandler::appendLongRead(qint16 code) {
    const QByteArrayView data = config_decoders::nodeData(rxChunk_);
    if (const CredentialRow* credential = credentialRead(code)) {
        // The node data goes out as uppercase hex digits, two for each byte.
        emit credentialAnswered(*credential,
                                QString::fromLatin1(data.toByteArray().toHex().toUpper()));
    } else if (code == request_code::kNodeParameters) {
        emit nodeParametersAnswered(config_decoders::decodeNodeParameters(data));
    } else if (code == request_code::kBridgeTable) {
        emit bridgeTableAnswered(config_decoders::decodeBridgeTable(data));
    }
}

void ReceiveHandler::decodeRegisterReply(qint16 code) {
    // The register is read high byte first: bytes 3 and 4 of 0x01 0x2C give 300.
    const auto firstRegister = quint16(quint8(rxChunk_[3]) << 8 | quint8(rxChunk_[4]));
    // This is set before the switch, so that any receiver of registerAnswered that reads Text23
    // finds this reply's first register.
    ui_.Text23->setText(QString::number(firstRegister));
    switch (code) {
    case request_code::kReadStatus:
        ui_.Text3->setText(config_decoders::statusText(firstRegister));
        break;
    case request_code::kGetVersion:
        ui_.Text54->setText(config_decoders::modelName(firstRegister));
        break;
    default:
        emit registerAnswered(code, rxChunk_);
        break;
    }
}
