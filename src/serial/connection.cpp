#include "serial/connection.h"

#include "frame/hex_text.h"
#include "link/com_ports.h"
#include "link/comm_port.h"
#include "link/tcp_address.h"
#include "scan/bus_scan.h"
#include "serial/traffic_log.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

Connection::Connection(const ConnectionControls& controls, TrafficLog& log, QObject* parent)
    : QObject(parent), ui_(controls), log_(log) {
    // Command1 is the one Connect/Disconnect button, and its caption is switched to match the
    // port's state.
    connect(ui_.Command1, &QPushButton::clicked, this, &Connection::Command1_Click);
    // Only the user's typing refills the list; selections and the refill itself do not.
    connect(ui_.Combo9->lineEdit(), &QLineEdit::textEdited, this, &Connection::Combo9_Change);
    connect(ui_.MSComm1, &CommPort::portLost, this, &Connection::portLost);
    connect(ui_.MSComm1, &CommPort::portOpened, this, &Connection::portOpened);
    connect(ui_.MSComm1, &CommPort::openFailed, this, &Connection::openFailed);
}

void Connection::fillPortList() {
    // Unavailable numbers are skipped, so list indices need not match port numbers. The port
    // number therefore travels as item data.
    for (int n = com_ports::kFirst; n <= com_ports::kLast; ++n) {
        if (!com_ports::IsComPortAvailable(n))
            continue;
        ui_.Combo9->addItem(QStringLiteral("COM%1").arg(n), n);
        // The item just added is the last one, at count() - 1.
        ui_.Combo9->setItemData(ui_.Combo9->count() - 1, com_ports::devicePath(n), Qt::ToolTipRole);
    }
}

QString Connection::settingsText() const {
    // The parts are taken in the order baud (Combo2), parity (Combo4), data bits (Combo3), stop
    // bits (Combo5), the order the settings text expects, e.g. "9600,n,8,1".
    return ui_.Combo2->currentText() + u',' + ui_.Combo4->currentText() + u',' +
           ui_.Combo3->currentText() + u',' + ui_.Combo5->currentText();
}

void Connection::Command1_Click() {
    // The settings are stored before deciding, so even a close leaves the current combos in the
    // port for its next open.
    ui_.MSComm1->setSettings(settingsText());
    // A port still opening counts as open, so pressing during an attempt gives it up.
    if (ui_.MSComm1->portOpen() || ui_.MSComm1->opening()) {
        ui_.Command1->setText(QStringLiteral("Connect"));
        ui_.MSComm1->setPortOpen(false);
        emit portClosed();
        // The box is replaced by this one line, while the saved history keeps everything.
        log_.replaceHistory(QStringLiteral(" Disconnect"));
        return;
    }
    connectPort();
}

QString Connection::chosenPortName() const {
    const QString typed = ui_.Combo9->currentText().trimmed();
    if (isTcpName(typed))
        return typed;
    const auto number = selectedPortNumber();
    return number ? QStringLiteral("COM%1").arg(*number) : QString();
}

void Connection::connectTo(const ScanHit& hit) {
    // A port that is open or still opening is closed first, so the combos change only while the
    // port is closed.
    if (ui_.MSComm1->portOpen() || ui_.MSComm1->opening())
        Command1_Click(); // closes
    // With no format the hit carries no line settings, and the combos keep theirs. A value missing
    // from a combo makes findText return -1, which leaves that combo with no selection.
    if (hit.line.format) {
        ui_.Combo2->setCurrentIndex(ui_.Combo2->findText(QString::number(hit.line.baud)));
        ui_.Combo3->setCurrentIndex(
            ui_.Combo3->findText(QString::number(hit.line.format->dataBits)));
        // Parity is lowercased to match the combo's text.
        ui_.Combo4->setCurrentIndex(ui_.Combo4->findText(hit.line.format->parity.toLower()));
        ui_.Combo5->setCurrentIndex(
            ui_.Combo5->findText(QString::number(hit.line.format->stopBits)));
    }
    ui_.Text8->setText(hex_text::byteText(hit.id));
    // The port is closed by now, so this press opens it with the hit's settings and ID.
    Command1_Click(); // opens with them
}

void Connection::Combo9_Change() {
    // Clearing the combo also clears its edit text, so the typed text is saved first and written
    // back afterwards.
    const QString typed = ui_.Combo9->currentText();
    ui_.Combo9->clear();
    fillPortList();
    // No item stays selected, so a typed name counts only when selectedPortNumber matches it
    // against the fresh list.
    ui_.Combo9->setCurrentIndex(-1);
    ui_.Combo9->setEditText(typed);
}

void Connection::connectPort() {
    const QString typed = ui_.Combo9->currentText().trimmed();
    if (isTcpName(typed)) {
        ui_.MSComm1->setPortName(typed);
    } else if (const auto number = selectedPortNumber()) {
        ui_.MSComm1->setCommPort(*number);
    } else {
        ui_.statusBar->showMessage(QStringLiteral("Port: choose one of the listed COM ports or "
                                                  "type tcp://HOST:PORT; the port stays closed"));
        return;
    }
    // The button reads Disconnect as soon as an attempt begins, so a press during a slow open can
    // give it up.
    ui_.Command1->setText(QStringLiteral("Disconnect"));
    // There are three outcomes: open at once, still opening (finished later by the port's
    // signals), or failed at once with errorString saying why.
    if (ui_.MSComm1->setPortOpen(true)) {
        portOpened();
    } else if (ui_.MSComm1->opening()) {
        // Disconnect meanwhile gives up the attempt.
        ui_.statusBar->showMessage(
            QStringLiteral("Connecting to %1…").arg(ui_.MSComm1->portName()));
    } else {
        openFailed(ui_.MSComm1->errorString());
    }
}

void Connection::portOpened() {
    // Connecting replaces the box with a fresh "Connected" line.
    log_.replaceHistory(QStringLiteral(" Connected"));
    CommPort& port = *ui_.MSComm1;
    if (port.isTcp()) {
        ui_.statusBar->showMessage(QStringLiteral("%1 open; the line settings do not apply over "
                                                  "TCP: the gateway sets them")
                                       .arg(port.portName()));
    } else {
        ui_.statusBar->showMessage(QStringLiteral("%1 (%2) open at %3")
                                       .arg(port.portName(), port.devicePath(), port.settings()));
    }
}

void Connection::openFailed(const QString& reason) {
    // The button goes back to Connect, since the port stayed closed.
    ui_.Command1->setText(QStringLiteral("Connect"));
    ui_.statusBar->showMessage(QStringLiteral("%1 not opened: %2; the port stays closed")
                                   .arg(ui_.MSComm1->portName(), reason));
}

void Connection::portLost(const QString& reason) {
    // As a Disconnect would, but the history is kept: it shows what happened before the loss.
    ui_.Command1->setText(QStringLiteral("Connect"));
    // Listeners hear of the close just as they would after a Disconnect.
    emit portClosed();
    // The line goes on top of the kept lines instead of replacing them.
    log_.prependLine(QStringLiteral(" Disconnect"));
    ui_.statusBar->showMessage(QStringLiteral("%1 went away (%2); the port is closed")
                                   .arg(ui_.MSComm1->portName(), reason));
}

void Connection::reconnectWith(const ConfirmedSettings& sent) {
    // Nothing is done when the port is already closed, so a confirmation that arrives after a
    // Disconnect does not reopen it.
    if (!ui_.MSComm1->portOpen())
        return;       // disconnected meanwhile: nothing to switch over
    Command1_Click(); // closes the port
    // Each part is applied only when the confirmation carries it. Parts it leaves out keep the
    // combo's current choice.
    if (sent.baudIndex)
        ui_.Combo2->setCurrentIndex(*sent.baudIndex);
    if (sent.formatIndices) {
        // The format indices are data bits, parity and stop bits, in that order.
        ui_.Combo3->setCurrentIndex((*sent.formatIndices)[0]);
        ui_.Combo4->setCurrentIndex((*sent.formatIndices)[1]);
        ui_.Combo5->setCurrentIndex((*sent.formatIndices)[2]);
    }
    if (sent.deviceId)
        ui_.Text8->setText(hex_text::byteText(*sent.deviceId));
    Command1_Click(); // opens it again with the new settings
    // Only an open that finished at once is announced here. An open still in progress or one that
    // failed keeps its own status text.
    if (ui_.MSComm1->portOpen()) {
        ui_.statusBar->showMessage(
            QStringLiteral("The device confirmed its new settings: reconnected to device %1 at %2")
                .arg(ui_.Text8->text(), ui_.MSComm1->settings()));
    }
}

std::optional<int> Connection::selectedPortNumber() const {
    // A typed name that matches a listed port counts as choosing it.
    int index = ui_.Combo9->currentIndex();
    // For example, the list holds COM3 and the user typed "com3 ". The current index is -1 or
    // names a different text, so findText on the trimmed text, case-insensitive under
    // MatchFixedString, finds COM3. Its item data then gives 3.
    if (index < 0 || ui_.Combo9->itemText(index) != ui_.Combo9->currentText())
        index = ui_.Combo9->findText(ui_.Combo9->currentText().trimmed(), Qt::MatchFixedString);
    if (index < 0)
        return std::nullopt;
    return ui_.Combo9->itemData(index).toInt();
}
