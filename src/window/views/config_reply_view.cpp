/*
 * Writes decoded configuration replies into a copy of the control pointers taken at construction,
 * and clears the unread mark of each control it fills. Each show method touches only the fields
 * that the decoded reply carries. Every other control, and its mark, stays as it was.
 */
#include "window/views/config_reply_view.h"

#include "frame/hex_text.h"
#include "window/pages/widgets/check_state.h"
#include "window/pages/widgets/unread_mark.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Each control that a reply fills is read from this device; one it leaves as it was is not.
void setCheck(QCheckBox* box, std::optional<quint8> code) {
    if (!code)
        return;
    setCheckStateCode(box, *code);
    unread_mark::set(box, false);
}

void setListPosition(QComboBox* list, int position) {
    // Index -1 is accepted and clears the selection. An index at or past the list's end leaves the
    // list and its mark untouched.
    if (position < -1 || position >= list->count())
        return;
    list->setCurrentIndex(position);
    unread_mark::set(list, false);
}

void setText(QLineEdit* box, const QString& text) {
    box->setText(text);
    unread_mark::set(box, false);
}

QString wordText(quint16 word) {
    // High byte first: 0x1234 becomes the text of 0x12 followed by the text of 0x34.
    return hex_text::byteText(quint8(word >> 8)) + hex_text::byteText(quint8(word & 0xFF));
}

} // namespace

ConfigReplyView::ConfigReplyView(const ConfigReplyControls& controls, QObject* parent)
    : QObject(parent), ui_(controls) {}

void ConfigReplyView::appendCredential(const CredentialRow& row, const QString& digits) {
    QLineEdit* box = ui_.credentialBoxes[credentialIndex(row)];
    setText(box, box->text() + digits);
}

void ConfigReplyView::showNodeParameters(const config_decoders::NodeParameters& p) {
    if (p.classCode)
        setListPosition(ui_.Combo10_2, *p.classCode);
    if (p.category) {
        // A category the list lacks selects its first item.
        ui_.Combo12->setCurrentIndex(std::max(0, ui_.Combo12->findData(int(*p.category))));
        unread_mark::set(ui_.Combo12, false);
    }
    setCheck(ui_.Check1, p.otaa);
    setCheck(ui_.Check2, p.adr);
    if (p.appPort)
        setText(ui_.Text6, QString::number(*p.appPort));
    setCheck(ui_.Check3, p.txConfirm);
    // The duty cycle is not optional, so every node-parameter reply writes it.
    setText(ui_.Text2, QString::number(p.appTxDutyCycle));
}

void ConfigReplyView::showBridgeTable(const config_decoders::BridgeTable& t) {
    if (t.baudCode) // code 0 clears the selection
        setListPosition(ui_.Combo11, int(*t.baudCode) - 1);
    if (t.format) {
        const int format = *t.format;
        // One byte packs the three lists. Format 37 gives (37 % 16) / 4 = 1, then ((37 % 4) + 1) /
        // 2 = 1, then 37 / 32 = 1. An index outside a list's range leaves that list unchanged.
        setListPosition(ui_.Combo13, (format % 16) / 4);
        setListPosition(ui_.Combo14, ((format % 4) + 1) / 2);
        setListPosition(ui_.Combo15, format / 32);
    }
    const auto& rows = ui_.bridgeRows;
    // Row r of the controls takes t.commands[r], and each of its fields is written only when
    // present.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const config_decoders::BridgeCommand& command = t.commands[r];
        setCheck(rows[r].enable, command.enable);
        if (command.deviceId)
            setText(rows[r].deviceId, hex_text::byteText(*command.deviceId));
        if (command.function)
            setText(rows[r].function, hex_text::byteText(*command.function));
        if (command.address)
            setText(rows[r].address, wordText(*command.address));
        if (command.lengthOrData)
            setText(rows[r].lengthOrData, wordText(*command.lengthOrData));
    }
}
