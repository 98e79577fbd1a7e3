/*
 * Reads and writes the node-parameter block. A read empties the period box Text2 and tracks it
 * through EmptiedBoxes. A write validates the period and the port, asks for the automatic test to
 * stop, and builds a long header for register 0244. It then packs the payload into frame bytes 8
 * to 17 and sends 20 digits.
 */
#include "device_config/node_parameters.h"

#include "device_config/emptied_boxes.h"
#include "frame/number_text.h"
#include "main_window/check_state.h"
#include "replies/request_codes.h"
#include "serial/transmitter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

// This bound keeps the period positive once cast to quint32 and read back as signed.
constexpr qint64 kLongestPeriod = 2147483647; // the node keeps it as a signed 32-bit number
constexpr int kBlockDigits = 20;              // ten payload bytes

} // namespace

NodeParameters::NodeParameters(const NodeParameterControls& controls, Transmitter& tx,
                               QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), emptiedBoxes_(new EmptiedBoxes(tx.session(), this)) {
    connect(ui_.Command33, &QPushButton::clicked, this, &NodeParameters::Command33_Click);
    connect(ui_.Command34, &QPushButton::clicked, this, &NodeParameters::Command34_Click);
}

void NodeParameters::Command33_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const QString before = ui_.Text2->text();
    ui_.Text2->clear();
    // If the read is not taken or gets no answer, Text2 gets back what it held.
    emptiedBoxes_->track(tx_.sendRead(*id, QStringLiteral("0244"), request_code::kNodeParameters),
                         ui_.Text2, before);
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
    // The port goes out as a single byte, hence 0..255.
    const auto appPort = number_text::roundedInRange(ui_.Text6->text(), 0, 255);
    if (!appPort) {
        ui_.statusBar->showMessage(
            QStringLiteral("appPort \"%1\" refused: enter a number 0..255; nothing was sent")
                .arg(ui_.Text6->text()));
        return;
    }
    // The signal is emitted only after both checks pass, so a refusal leaves the automatic test
    // running.
    emit automaticTestStopRequested();
    tx_.buildLongHeader(*id, QStringLiteral("0244"), QStringLiteral("0009"));
    auto& frame = tx_.txLongFrame;
    // The period is written most significant byte first. For example, 60000 is 0x0000EA60, so
    // frame bytes 8 to 11 become 00 00 EA 60.
    const auto v = quint32(*period);
    frame[8] = quint8(v >> 24);
    frame[9] = quint8(v >> 16);
    frame[10] = quint8(v >> 8);
    frame[11] = quint8(v);
    // Each list's selected item data goes out as one byte.
    frame[12] = quint8(ui_.Combo10_2->currentData().toInt());
    frame[13] = quint8(ui_.Combo12->currentData().toInt());
    frame[14] = quint8(checkStateCode(ui_.Check1));
    frame[15] = quint8(checkStateCode(ui_.Check2));
    frame[16] = quint8(*appPort);
    frame[17] = quint8(checkStateCode(ui_.Check3));
    tx_.SendLongFrame(kBlockDigits);
}
