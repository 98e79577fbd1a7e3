#include "fuzz_input.h"
#include "fuzz_modes.h"

#include "device/registers.h"
#include "frame/crc.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "link/device_session.h"
#include "window/main_window.h"
#include "window/pages/composer.h"
#include "window/views/receive_handler.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <array>

namespace {

// Every button whose request's answer the window shows, each through a view of its own. The
// settings writes show the answer to a hand-made read after them (the four-register view).
constexpr std::array kReadButtons = {
    "Command11", "Command12", "Command13", "Command14", "Command78", "Command77",
    "Command76", "Command75", "Command15", "Command16", "Command17", "Command18",
    "Command73", "Command72", "Command71", "Command70", "Command19", "Command55",
    "Command56", "Command54", "Command6",  "Command23", "Command25", "Command27",
    "Command29", "Command31", "Command33", "Command35", "Command5",  "Command8"};
constexpr std::size_t kFirstSettingsWrite = kReadButtons.size() - 2;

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

QByteArray sealed(QByteArray bytes) {
    const quint16 crc = crc16(bytes);
    return bytes.append(char(crc & 0xFF)).append(char(crc >> 8));
}

// Puts the button's request on the line; a settings write is refused by the device, and a
// hand-made read of the composer goes after it. Returns the request that waits for the chunks.
const Request* ask(MainWindow& window, std::size_t button) {
    window.findChild<QAbstractButton*>(QLatin1String(kReadButtons[button]))->click();
    DeviceSession& session = window.session();
    if (button >= kFirstSettingsWrite && session.waiting()) {
        const Request& write = *session.waiting();
        session.take(sealed(QByteArray(1, char(write.deviceId())).append(char(0x86)).append(2)));
        window.composer().Command3_Click();
    }
    return session.waiting();
}

bool isHiddenKeyRead(const Request& request) {
    const registers::Register* r = registers::holding(request.address());
    return r && r->secret && request.function() == modbus::kReadHoldingRegisters;
}

} // namespace

void fuzzReceivePath(MainWindow& window, FuzzInput& input) {
    Controls& ui = window.controls();
    const std::size_t button = input.takeByte() % kReadButtons.size();
    const quint8 switches = input.takeByte();
    ui.Check8->setChecked(switches & 1); // "Show keys"
    // Most replies fail the CRC: sealed with the waiting request's ID, function and a good CRC,
    // they reach the decoders.
    const bool sealAsAnswer = switches & 2;

    DeviceSession& session = window.session();
    while (!input.atEnd()) {
        const Request* waiting = session.waiting();
        if (!waiting)
            waiting = ask(window, button);
        require(waiting, "the read goes on the line");
        const Request request = *waiting;
        QByteArray reply = input.takeChunk();
        if (sealAsAnswer) {
            reply = sealed(QByteArray(1, char(request.deviceId()))
                               .append(char(request.function()))
                               .append(reply));
        }
        const DeviceSession::Received judged = session.take(reply);
        QCoreApplication::processEvents(); // the log shows a pass's replies at its end
        require(window.receiveHandler().rxChunk() == reply, "the handler keeps the reply taken");
        const bool secretHidden = judged.verdict == ReplyVerdict::Answer &&
                                  isHiddenKeyRead(request) && !ui.Check8->isChecked();
        checkLoggedReply(ui, reply, secretHidden);
    }
}
