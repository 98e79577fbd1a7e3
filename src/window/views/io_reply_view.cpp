#include "window/views/io_reply_view.h"

#include "device/io_decoders.h"
#include "window/pages/widgets/lamp.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

IoReplyView::IoReplyView(const IoReplyControls& controls, QObject* parent)
    : QObject(parent), ui_(controls) {}

void IoReplyView::showAnalog(std::size_t channel, quint16 value) {
    QLineEdit* box = ui_.analogBoxes[channel];
    box->clear();
    box->setText(io_decoders::analogText(value));
    // The box is for display only (disabled), but a value read is no placeholder: it is drawn
    // in the text colour, not the disabled grey.
    QPalette palette = box->palette();
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    if (palette.color(QPalette::Disabled, QPalette::Text) != text) {
        palette.setColor(QPalette::Disabled, QPalette::Text, text);
        box->setPalette(palette);
    }
    emit analogShown(channel, io_decoders::analogValue(value));
}

void IoReplyView::showFourRegisters(const std::array<std::size_t, 4>& channels,
                                    QByteArrayView reply) {
    const QList<quint16> values = io_decoders::registers(reply);
    for (qsizetype r = 0; r < std::min<qsizetype>(4, values.size()); ++r) {
        ui_.Text23->setText(QString::number(values[r]));
        showAnalog(channels[std::size_t(r)], values[r]);
    }
}

void IoReplyView::showInputs(quint16 word) {
    for (std::size_t k = 0; k < ui_.inputLamps.size(); ++k)
        ui_.inputLamps[k]->setFillColor((word >> k) & 1 ? kLampGreen : kLampBlack);
}

void IoReplyView::showOutputs(quint16 word) {
    for (std::size_t k = 0; k < kDigitalOutputs.size(); ++k) {
        const DigitalOutput& o = kDigitalOutputs[k];
        const bool on = (word >> k) & 1;
        // An output that is on offers to switch it off.
        ui_.outputs[k].button->setText(outputCaption(o, !on));
        ui_.outputs[k].lamp->setFillColor(on ? kLampRed : kLampBlack);
    }
}
