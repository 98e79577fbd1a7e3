/*
 * On each sent request that is not hand-made, not ASCII and at least kShortFrame bytes long, the
 * address, check and value boxes are filled from the frame. A known register's own texts are
 * preferred where it has them. On each finished non-ASCII request, the value box shows
 * answeredRegister's result in decimal when there is one.
 */
#include "window/views/working_fields.h"

#include "device/registers.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "link/exchange.h"
#include "window/connection/transmitter.h"

#include <QLineEdit>

namespace {

// The fewest bytes that hold the two-byte words read at offsets 2, 4 and 6.
constexpr qsizetype kShortFrame = 8;

// The text of frame[at] followed by that of frame[at + 1], high byte first; the caller must ensure
// at + 1 is inside the frame.
QString wordText(QByteArrayView frame, qsizetype at) {
    return hex_text::byteText(quint8(frame[at])) + hex_text::byteText(quint8(frame[at + 1]));
}

// A write-coil request looks its address up among the coils, and any other function looks it up
// among the holding registers; a null result is treated below as an unknown register.
const registers::Register* registerOf(const Request& request) {
    return request.function() == modbus::kWriteCoil ? registers::coil(request.address())
                                                    : registers::holding(request.address());
}

} // namespace

WorkingFields::WorkingFields(DeviceSession& session, const Transmitter& tx, QLineEdit* Text10,
                             QLineEdit* Text13, QLineEdit* Text23, QObject* parent)
    : QObject(parent), tx_(tx), Text10_(Text10), Text13_(Text13), Text23_(Text23) {
    connect(&session, &DeviceSession::sent, this, &WorkingFields::sent);
    connect(&session, &DeviceSession::finished, this, &WorkingFields::finished);
}

void WorkingFields::sent(const Request& request) {
    const QByteArray& frame = request.frame;
    if (tx_.handMade(request) || request.ascii || frame.size() < kShortFrame)
        return;
    const registers::Register* known = registerOf(request);
    // An unknown register shows the frame's raw address word instead.
    Text10_->setText(known ? QLatin1String(known->addressText) : wordText(frame, 2));
    Text13_->setText(wordText(frame, 6));
    const quint8 function = request.function();
    // A frame longer than eight bytes whose register has a count text shows that text. Otherwise,
    // single register and coil writes show the word at offset 4, and any other request leaves the
    // value box unchanged.
    if (frame.size() > kShortFrame && known && known->countText)
        Text23_->setText(QLatin1String(known->countText));
    else if (function == modbus::kWriteRegister || function == modbus::kWriteCoil)
        Text23_->setText(wordText(frame, 4));
}

void WorkingFields::finished(const Request& request, DeviceSession::Outcome outcome,
                             const QByteArray& reply) {
    if (request.ascii)
        return;
    if (const auto first = answeredRegister({request, outcome, reply}))
        Text23_->setText(QString::number(*first));
}
