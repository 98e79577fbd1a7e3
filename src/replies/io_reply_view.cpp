#include "replies/io_reply_view.h"

#include "io_panel/digital_io.h"
#include "io_panel/io_channels.h"
#include "main_window/lamp.h"
#include "device/io_decoders.h"
#include "replies/request_codes.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The decoders read the register back from the shared value box, where the receive handler put
// the reply's first register.
quint16 sharedValue(const Controls& ui) {
    return quint16(ui.Text23->text().toUInt());
}

void showAnalog(QLineEdit* box, quint16 value) {
    box->clear();
    box->setText(io_decoders::analogText(value));
}

// Four registers into four boxes; a register that the reply does not carry leaves its box as it
// was (the reply's CRC is no register).
void showFourRegisters(Controls& ui, const std::array<QLineEdit * Controls::*, 4>& boxes,
                       QByteArrayView reply) {
    const QList<quint16> values = io_decoders::registers(reply);
    for (qsizetype r = 0; r < std::min<qsizetype>(4, values.size()); ++r) {
        ui.Text23->setText(QString::number(values[r]));
        showAnalog(ui.*boxes[std::size_t(r)], sharedValue(ui));
    }
}

void showInputs(Controls& ui) {
    const quint16 word = sharedValue(ui);
    for (std::size_t k = 0; k < kDigitalInputLamps.size(); ++k)
        (ui.*kDigitalInputLamps[k])->setFillColor((word >> k) & 1 ? kLampGreen : kLampBlack);
}

void showOutputs(Controls& ui) {
    const quint16 word = sharedValue(ui);
    for (std::size_t k = 0; k < kDigitalOutputs.size(); ++k) {
        const DigitalOutput& o = kDigitalOutputs[k];
        const bool on = (word >> k) & 1;
        // An output that is on offers to switch it off.
        (ui.*o.button)->setText(outputCaption(o, !on));
        (ui.*o.lamp)->setFillColor(on ? kLampRed : kLampBlack);
    }
}

} // namespace

bool showIoReply(Controls& ui, qint16 code, QByteArrayView reply) {
    if (const AnalogChannel* channel = analogRead(code)) {
        showAnalog(ui.*channel->box, sharedValue(ui));
        return true;
    }
    switch (code) {
    case request_code::kSetupBaudrate:
        showFourRegisters(ui, kVoltageBoxes, reply);
        return true;
    case request_code::kSetupConfigure:
        showFourRegisters(ui, kCurrentBoxes, reply);
        return true;
    case request_code::kReadDi:
        showInputs(ui);
        return true;
    case request_code::kReadDo:
        showOutputs(ui);
        return true;
    default:
        return false;
    }
}
