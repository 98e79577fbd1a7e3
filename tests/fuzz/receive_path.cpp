#include "fuzz_input.h"
#include "fuzz_modes.h"

#include "device_config/credential_rows.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "io_panel/io_channels.h"
#include "link/reply_match.h"
#include "main_window/control_groups.h"
#include "main_window/main_window.h"
#include "replies/receive_handler.h"
#include "replies/request_codes.h"
#include "serial/transmitter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// Every code that a read of the tool stores, taken from the tables the senders use.
QList<qint16> requestCodes() {
    QList<qint16> codes;
    for (const AnalogChannel& channel : kAnalogChannels)
        codes.append(channel.code);
    codes +=
        {request_code::kSetupBaudrate, request_code::kSetupConfigure, request_code::kReadDi,
         request_code::kReadDo,        request_code::kReadStatus,     request_code::kGetVersion};
    for (const CredentialRow& row : kCredentialRows)
        codes.append(qint16(row.address));
    codes += {request_code::kNodeParameters, request_code::kBridgeTable};
    return codes;
}

// One code of the tool's set or, in the slot past its end, any 16-bit code at all: replies must
// be safe under codes that no read stores, too.
qint16 pickRequestCode(FuzzInput& input) {
    static const QList<qint16> codes = requestCodes();
    const qsizetype slot = input.takeByte() % (codes.size() + 1);
    if (slot < codes.size())
        return codes[slot];
    const quint8 high = input.takeByte();
    return qint16(quint16(high << 8 | input.takeByte()));
}

// The newest history line must carry every byte of the reply, in hex or as "**"; the node data of
// a secret key's answer shows as "**" while the keys are hidden.
void checkLoggedReply(const Controls& ui, const QByteArray& reply, bool secretHidden) {
    const QString line = ui.Text1->document()->firstBlock().text();
    const QString marker = QStringLiteral(" receive ");
    const qsizetype at = line.indexOf(marker);
    require(at >= 0, "the reply is logged as received");
    const QStringList bytes = line.mid(at + marker.size()).split(u' ', Qt::SkipEmptyParts);
    require(bytes.size() == reply.size(), "the log line has one entry per reply byte");
    const bool registerReply =
        reply.size() >= 7 && quint8(reply[1]) == modbus::kReadHoldingRegisters;
    for (qsizetype i = 0; i < reply.size() && i < bytes.size(); ++i) {
        const bool nodeData = registerReply && i >= 7 && i < reply.size() - 2;
        const QString hex = hex_text::byteText(quint8(reply[i]));
        if (secretHidden && nodeData)
            require(bytes[i] == u"**", "a hidden key's byte shows as **");
        else
            require(bytes[i] == hex || bytes[i] == u"**", "a logged byte shows its hex or **");
    }
}

// The read request whose reply the handler is to decode under `code`: a one-register read of
// the code's register (the credential reads use their register as code).
Request waitingRead(qint16 code) {
    Request request;
    request.frame = QByteArray::fromHex("0103");
    request.frame.append(char(quint16(code) >> 8)).append(char(code & 0xFF)).append("\0\1", 2);
    request.code = code;
    const CredentialRow* credential = credentialRead(code);
    request.secretRead = credential && credential->secret;
    return request;
}

} // namespace

void fuzzReceivePath(MainWindow& window, FuzzInput& input) {
    Controls& ui = window.controls();
    const qint16 code = pickRequestCode(input);
    const quint8 switches = input.takeByte();
    ui.Check8->setChecked(switches & 1); // "Show keys"
    // Most replies fail the CRC; taking them as the answer reaches the decoders all the same.
    const bool takenAsAnswer = switches & 2;

    // A credential read empties its box before sending, and the reply appends to it.
    const CredentialRow* credential = credentialRead(code);
    if (credential)
        credentialBoxes(ui)[credentialIndex(*credential)]->clear();
    const Request request = waitingRead(code);

    while (!input.atEnd()) {
        const QByteArray reply = input.takeChunk();
        const ReplyVerdict verdict =
            takenAsAnswer ? ReplyVerdict::Answer : judgeReply(&request, reply);
        window.receiveHandler().showReply(reply, {verdict, request});
        require(window.receiveHandler().rxChunk() == reply, "the handler keeps the reply taken");
        const bool secretHidden =
            verdict == ReplyVerdict::Answer && request.secretRead && !ui.Check8->isChecked();
        checkLoggedReply(ui, reply, secretHidden);
    }
}
