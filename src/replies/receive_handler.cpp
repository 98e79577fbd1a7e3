#include "replies/receive_handler.h"

#include "device_config/credential_rows.h"
#include "device_config/key_visibility.h"
#include "device_config/serial_settings.h"
#include "frame/hex_text.h"
#include "main_window/controls.h"
#include "replies/config_decoders.h"
#include "replies/config_reply_view.h"
#include "replies/io_reply_view.h"
#include "replies/request_codes.h"
#include "serial/comm_port.h"
#include "serial/traffic_log.h"
#include "serial/transmitter.h"

#include <QLineEdit>

namespace {

// The shortest reply that carries a register: ID, function, count, two bytes, CRC. Anything
// shorter is an exception reply.
constexpr qsizetype kShortestRegisterReply = 7;
constexpr quint8 kReadRegisters = 0x03;
constexpr quint8 kWriteRegister = 0x06;

bool isSettingsWrite(qint16 code) {
    return code == request_code::kSetupBaudrate || code == request_code::kSetupConfigure;
}

} // namespace

ReceiveHandler::ReceiveHandler(Controls& ui, Transmitter& tx, TrafficLog& log,
                               SerialSettings& settings, QObject* parent)
    : QObject(parent), ui_(ui), tx_(tx), log_(log), settings_(settings) {
    connect(ui_.MSComm1, &CommPort::OnComm, this, &ReceiveHandler::MSComm1_OnComm);
}

void ReceiveHandler::MSComm1_OnComm() {
    if (ui_.MSComm1->commEvent() != CommPort::comEvReceive || ui_.MSComm1->inBufferCount() == 0)
        return;
    // The port hands over one whole reply per event, so everything waiting is this reply; a
    // short one (an exception) is logged and dropped rather than left to spoil the next.
    handleReply(ui_.MSComm1->input());
}

void ReceiveHandler::handleReply(const QByteArray& reply) {
    rxChunk_ = reply;
    const qint16 code = tx_.pendingRequest;
    const bool registerReply =
        rxChunk_.size() >= kShortestRegisterReply && quint8(rxChunk_[1]) == kReadRegisters;

    // A key's bytes stay out of the log while the keys are hidden.
    HiddenBytes hidden;
    const CredentialRow* credential = credentialRead(code);
    if (registerReply && credential && credential->secret && !keysShown(ui_))
        hidden = {config_decoders::kFirstNodeDataByte, config_decoders::nodeData(rxChunk_).size()};
    log_.logFrame(QStringLiteral(" receive "), rxChunk_, hidden);

    if (registerReply) {
        appendLongRead(code);
        decodeRegisterReply(code);
    } else if (rxChunk_.size() >= kShortestRegisterReply && quint8(rxChunk_[1]) == kWriteRegister &&
               isSettingsWrite(code)) {
        settings_.settingsConfirmed();
    }
}

void ReceiveHandler::appendLongRead(qint16 code) {
    const QByteArrayView data = config_decoders::nodeData(rxChunk_);
    if (const CredentialRow* credential = credentialRead(code)) {
        QLineEdit* box = ui_.*credential->box;
        box->setText(box->text() + QString::fromLatin1(data.toByteArray().toHex().toUpper()));
    } else if (code == request_code::kNodeParameters) {
        showNodeParameters(ui_, config_decoders::decodeNodeParameters(data));
    } else if (code == request_code::kBridgeTable) {
        showBridgeTable(ui_, config_decoders::decodeBridgeTable(data));
    }
}

void ReceiveHandler::decodeRegisterReply(qint16 code) {
    const auto firstRegister = quint16(quint8(rxChunk_[3]) << 8 | quint8(rxChunk_[4]));
    ui_.Text23->setText(QString::number(firstRegister));
    switch (code) {
    case request_code::kReadStatus:
        ui_.Text3->setText(config_decoders::statusText(firstRegister));
        break;
    case request_code::kGetVersion:
        ui_.Text54->setText(config_decoders::modelName(firstRegister));
        break;
    default:
        showIoReply(ui_, code, rxChunk_);
        break;
    }
}
