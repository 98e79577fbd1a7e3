#include "replies/io_reply_view.h"

#include "device/io_decoders.h"
#include "main_window/lamp.h"
#include "replies/request_codes.h"

#include <QLineEdit>
#include <QPushButton>

IoReplyView::IoReplyView(const IoReplyControls& controls, QObject* parent)
    : QObject(parent), ui_(controls) {}

// The decoders read the register back from the shared value box, where the receive handler put
// the reply's first register.
quint16 IoReplyView::sharedValue() const {
    return quint16(ui_.Text23->text().toUInt());
}

// Four registers into four boxes; a register that the reply does not carry leaves its box as it
// was (the reply's CRC is no register).
void IoReplyView::showFourRegisters(const std::array<std::size_t, 4>& channels,
                                    QByteArrayView reply) {
    const QList<quint16> values = io_decoders::registers(reply);
    for (qsizetype r = 0; r < std::min<qsizetype>(4, values.size()); ++r) {
        ui_.Text23->setText(QString::number(values[r]));
        showAnalog(channels[std::size_t(r)]);
    }
}

void IoReplyView::showAnalog(std::size_t channel) {
    const quint16 value = sharedValue();
    QLineEdit* box = ui_.analogBoxes[channel];
    box->clear();
    box->setText(io_decoders::analogText(value));
    emit analogShown(channel, io_decoders::analogValue(value));
}

void IoReplyView::showInputs() {
    const quint16 word = sharedValue();
    for (std::size_t k = 0; k < ui_.inputLamps.size(); ++k)
        ui_.inputLamps[k]->setFillColor((word >> k) & 1 ? kLampGreen : kLampBlack);
}

void IoReplyView::showOutputs() {
    const quint16 word = sharedValue();
    for (std::size_t k = 0; k < kDigitalOutputs.size(); ++k) {
        const DigitalOutput& o = kDigitalOutputs[k];
        const bool on = (word >> k) & 1;
        // An output that is on offers to switch it off.
        ui_.outputs[k].button->setText(outputCaption(o, !on));
        ui_.outputs[k].lamp->setFillColor(on ? kLampRed : kLampBlack);
    }
}

bool IoReplyView::show(qint16 code, const QByteArray& reply) {
    if (const AnalogChannel* channel = analogRead(code)) {
        showAnalog(analogIndex(*channel));
        return true;
    }
    switch (code) {
    case request_code::kSetupBaudrate:
        showFourRegisters(kVoltageChannels, reply);
        return true;
    case request_code::kSetupConfigure:
        showFourRegisters(kCurrentChannels, reply);
        return true;
    case request_code::kReadDi:
        showInputs();
        return true;
    case request_code::kReadDo:
        showOutputs();
        return true;
    default:
        return false;
    }
}
