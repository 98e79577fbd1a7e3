/*
 * Reads and writes the radio node's parameters as one block. "Read" empties the period box, and
 * the decoded answer is handed to the reply view. If no good answer comes, readIntoEmptiedBox puts
 * the old period back. "Write" first range-checks the two typed numbers: the period against
 * 0..kLongestPeriod and the application port against 0..255. A refusal names the box in the status
 * bar and sends nothing. Only after both pass is the automatic test stopped and the block encoded.
 * The combo data and check states are taken as they stand.
 */
#include "window/pages/device_config/node_parameters.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "device/config_encoders.h"
#include "device/device_requests.h"
#include "frame/number_text.h"
#include "window/connection/transmitter.h"
#include "window/pages/device_config/emptied_box_read.h"
#include "window/pages/widgets/check_state.h"
#include "window/views/config_reply_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr qint64 kLongestPeriod = 2147483647; // the node keeps it as a signed 32-bit number

} // namespace

NodeParameters::NodeParameters(const NodeParameterControls& controls, Transmitter& tx,
                               ConfigReplyView& view, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), view_(view) {
    connect(ui_.Command33, &QPushButton::clicked, this, &NodeParameters::Command33_Click);
    connect(ui_.Command34, &QPushButton::clicked, this, &NodeParameters::Command34_Click);
}

void NodeParameters::Command33_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    // The period box is the one emptied. The rest of the display comes from the view's decoding of
    // the answer.
    readIntoEmptiedBox(tx_, device_requests::read(*id, config_blocks::kNodeParameters.address),
                       ui_.Text2, [this](const Exchange& exchange) {
                           view_.showNodeParameters(config_decoders::decodeNodeParameters(
                               config_decoders::nodeData(exchange.reply)));
                       });
}

void NodeParameters::Command34_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    // An empty or mistyped period (after a read that got no answer, say) must not set the node's
    // period to 0.
    const auto period = number_text::roundedInRange(ui_.Text2->text(), 0, kLongestPeriod);
    if (!period) {
        ui_.statusBar->showMessage(
            QStringLiteral("appTxDutyCycle \"%1\" refused: enter a number of milliseconds "
                           "0..2147483647; nothing was sent")
                .arg(ui_.Text2->text()));
        return;
    }
    // The 0..255 range is what lets the port pass through the quint8 cast below unchanged.
    const auto appPort = number_text::roundedInRange(ui_.Text6->text(), 0, 255);
    if (!appPort) {
        ui_.statusBar->showMessage(
            QStringLiteral("appPort \"%1\" refused: enter a number 0..255; nothing was sent")
                .arg(ui_.Text6->text()));
        return;
    }
    // Reached only when both numbers have passed, so a refused write leaves the automatic test
    // running.
    emit automaticTestStopRequested();
    config_decoders::NodeParameters parameters;
    // The range check caps the period at 2147483647, so it fits the quint32 without wrapping.
    parameters.appTxDutyCycle = quint32(*period);
    parameters.classCode = quint8(ui_.Combo10_2->currentData().toInt());
    parameters.category = quint8(ui_.Combo12->currentData().toInt());
    parameters.otaa = quint8(checkStateCode(ui_.Check1));
    parameters.adr = quint8(checkStateCode(ui_.Check2));
    parameters.appPort = quint8(*appPort);
    parameters.txConfirm = quint8(checkStateCode(ui_.Check3));
    // All seven fields go out together in one block write; no field is written alone.
    tx_.send(device_requests::writeBlock(*id, config_blocks::kNodeParameters,
                                         config_encoders::encodeNodeParameters(parameters)));
}
