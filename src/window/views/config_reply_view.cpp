#include "window/views/config_reply_view.h"

#include "frame/hex_text.h"
#include "window/pages/widgets/check_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

void setCheck(QCheckBox* box, std::optional<quint8> code) {
    if (code)
        setCheckStateCode(box, *code);
}

void setListPosition(QComboBox* list, int position) {
    if (position >= -1 && position < list->count())
        list->setCurrentIndex(position);
}

QString wordText(quint16 word) {
    return hex_text::byteText(quint8(word >> 8)) + hex_text::byteText(quint8(word & 0xFF));
}

} // namespace

ConfigReplyView::ConfigReplyView(const ConfigReplyControls& controls, QObject* parent)
    : QObject(parent), ui_(controls) {}

void ConfigReplyView::appendCredential(const CredentialRow& row, const QString& digits) {
    QLineEdit* box = ui_.credentialBoxes[credentialIndex(row)];
    box->setText(box->text() + digits);
}

void ConfigReplyView::showNodeParameters(const config_decoders::NodeParameters& p) {
    if (p.classCode)
        setListPosition(ui_.Combo10_2, *p.classCode);
    if (p.category) {
        // A category the list lacks selects its first item.
        ui_.Combo12->setCurrentIndex(std::max(0, ui_.Combo12->findData(int(*p.category))));
    }
    setCheck(ui_.Check1, p.otaa);
    setCheck(ui_.Check2, p.adr);
    if (p.appPort)
        ui_.Text6->setText(QString::number(*p.appPort));
    setCheck(ui_.Check3, p.txConfirm);
    ui_.Text2->setText(QString::number(p.appTxDutyCycle));
}

void ConfigReplyView::showBridgeTable(const config_decoders::BridgeTable& t) {
    if (t.baudCode) // code 0 clears the selection
        setListPosition(ui_.Combo11, int(*t.baudCode) - 1);
    if (t.format) {
        const int format = *t.format;
        setListPosition(ui_.Combo13, (format % 16) / 4);
        setListPosition(ui_.Combo14, ((format % 4) + 1) / 2);
        setListPosition(ui_.Combo15, format / 32);
    }
    const auto& rows = ui_.bridgeRows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const config_decoders::BridgeCommand& command = t.commands[r];
        setCheck(rows[r].enable, command.enable);
        if (command.deviceId)
            rows[r].deviceId->setText(hex_text::byteText(*command.deviceId));
        if (command.function)
            rows[r].function->setText(hex_text::byteText(*command.function));
        if (command.address)
            rows[r].address->setText(wordText(*command.address));
        if (command.lengthOrData)
            rows[r].lengthOrData->setText(wordText(*command.lengthOrData));
    }
}
