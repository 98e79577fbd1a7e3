/*
 * Drives the port frame. It lists the available ports among COM1..COM9 in Combo9 and turns the
 * chosen or typed entry into a port name for CommPort. Command1 toggles the port open and closed.
 * The outcomes of opens, port losses and the watcher's changes of the port set come back here.
 * They end up in the status bar, in the traffic log's history, and as the connected, portClosed,
 * portWentAway and portsChanged signals. Connect and Disconnect share Command1_Click, so connectTo
 * and reconnectWith close and reopen through it and change the controls in between.
 */
#include "window/connection/connection.h"

#include "frame/hex_text.h"
#include "link/comm_port.h"
#include "link/device_path_name.h"
#include "link/numbered_ports.h"
#include "link/port_permission.h"
#include "link/port_watcher.h"
#include "link/tcp_address.h"
#include "scan/bus_scan.h"
#include "window/connection/adapter_text.h"
#include "window/views/traffic_log.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

Connection::Connection(const ConnectionControls& controls, TrafficLog& log, QObject* parent)
    : QObject(parent), ui_(controls), log_(log) {
    connect(ui_.Command1, &QPushButton::clicked, this, &Connection::Command1_Click);
    // Only the user's typing refills the list; selections and the refill itself do not.
    connect(ui_.Combo9->lineEdit(), &QLineEdit::textEdited, this, &Connection::Combo9_Change);
    // These bring the result of an open that was still in progress when openChosenPort returned
    // (the opening() case), and the loss of an open port.
    connect(ui_.MSComm1, &CommPort::portLost, this, &Connection::portLost);
    connect(ui_.MSComm1, &CommPort::portOpened, this, &Connection::portOpened);
    connect(ui_.MSComm1, &CommPort::openFailed, this, &Connection::openFailed);
    // The watcher is a child of this object. The list is refreshed before portsChanged goes out,
    // so a listener that looks up Combo9 (as reopen does) sees the new entries.
    watcher_ = new PortWatcher(this);
    connect(watcher_, &PortWatcher::portsChanged, this, [this] {
        refreshPortList();
        emit portsChanged();
    });
}

QList<Connection::PortEntry> Connection::listedPorts() const {
    // The open port, and the chosen one (a scan may hold it), stay listed while their device
    // exists, although the probe cannot open them a second time.
    const CommPort& port = *ui_.MSComm1;
    // 0 when no numbered serial port is open: the port is closed, is TCP, or was opened by a typed
    // device path.
    const int openNumber = port.portOpen() && !port.isTcp() ? port.commPort() : 0;
    const int chosenNumber = selectedPortNumber().value_or(0);
    const auto held = [&](int n) {
        return (n == openNumber || n == chosenNumber) &&
               QFileInfo::exists(numbered_ports::devicePath(n));
    };
    const QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    QList<PortEntry> entries;
    for (int n = numbered_ports::kFirst; n <= numbered_ports::kLast; ++n) {
        // A number is listed when the probe finds it available, or when it is held and its device
        // file exists.
        if (!held(n) && !numbered_ports::IsComPortAvailable(n))
            continue;
        // The system's port list is read once and shared by every lookup in the loop.
        const AdapterInfo adapter = adapter_info::lookUp(numbered_ports::devicePath(n), system);
        entries.append({QStringLiteral("COM%1").arg(n), n, adapter_text::toolTip(adapter)});
    }
    return entries;
}

// Appends without clearing, so callers clear Combo9 first. The tooltip goes on the item just
// added, at count() - 1.
void Connection::fillPortList() {
    for (const PortEntry& entry : listedPorts()) {
        ui_.Combo9->addItem(entry.name, entry.number);
        ui_.Combo9->setItemData(ui_.Combo9->count() - 1, entry.toolTip, Qt::ToolTipRole);
    }
}

// Entries are compared with what Combo9 shows, tooltips included. An unchanged port set returns
// here and leaves the selection and any typing untouched.
void Connection::refreshPortList() {
    const QList<PortEntry> entries = listedPorts();
    QList<PortEntry> shown;
    for (int i = 0; i < ui_.Combo9->count(); ++i) {
        shown.append({ui_.Combo9->itemText(i), ui_.Combo9->itemData(i).toInt(),
                      ui_.Combo9->itemData(i, Qt::ToolTipRole).toString()});
    }
    if (entries == shown)
        return;
    // The text is taken before clear() drops the items and the selection.
    const QString text = ui_.Combo9->currentText();
    ui_.Combo9->clear();
    fillPortList();
    // An adapter that comes while nothing is chosen is chosen: the technician plugs it in to use.
    if (text.trimmed().isEmpty()) {
        // Index 0 chooses the first entry, or -1 when no port is listed now.
        ui_.Combo9->setCurrentIndex(ui_.Combo9->count() > 0 ? 0 : -1);
        return;
    }
    // A port that went keeps its name in the box, and is chosen again when it comes back.
    const int index = ui_.Combo9->findText(text);
    // findText matches exactly and case-sensitively here. A miss gives -1, which empties the edit
    // text, so the text is written back.
    ui_.Combo9->setCurrentIndex(index);
    if (index < 0)
        ui_.Combo9->setEditText(text);
}

// For example, "9600,n,8,1" when the lists show 9600, n, 8 and 1.
QString Connection::settingsText() const {
    return ui_.Combo2->currentText() + u',' + ui_.Combo4->currentText() + u',' +
           ui_.Combo3->currentText() + u',' + ui_.Combo5->currentText();
}

// The settings go to the port before either branch. An open port, or an open still in progress, is
// closed. Then replaceHistory swaps the log's history for " Disconnect", whereas portLost keeps
// the history.
void Connection::Command1_Click() {
    ui_.MSComm1->setSettings(settingsText());
    if (ui_.MSComm1->portOpen() || ui_.MSComm1->opening()) {
        ui_.Command1->setText(QStringLiteral("Connect"));
        ui_.MSComm1->setPortOpen(false);
        emit portClosed();
        log_.replaceHistory(QStringLiteral(" Disconnect"));
        return;
    }
    connectPort();
}

// Takes a TCP name as typed first. Next comes a listed port that selectedPortNumber matches (typed
// "com3" finds "COM3"), then a device path as typed. Anything else gives an empty name, which
// connectPort refuses.
QString Connection::chosenPortName() const {
    const QString typed = ui_.Combo9->currentText().trimmed();
    if (isTcpName(typed))
        return typed;
    if (const auto number = selectedPortNumber())
        return QStringLiteral("COM%1").arg(*number);
    return isDevicePathName(typed) ? typed : QString();
}

// The first Command1_Click closes an open port. The second runs after the lists and Text8 hold the
// hit's values, and opens the port with them.
void Connection::connectTo(const ScanHit& hit) {
    if (ui_.MSComm1->portOpen() || ui_.MSComm1->opening())
        Command1_Click(); // closes
    // Without a found character format, the baud rate is not taken over either; only the device ID
    // changes.
    if (hit.line.format) {
        ui_.Combo2->setCurrentIndex(ui_.Combo2->findText(QString::number(hit.line.baud)));
        ui_.Combo3->setCurrentIndex(
            ui_.Combo3->findText(QString::number(hit.line.format->dataBits)));
        ui_.Combo4->setCurrentIndex(ui_.Combo4->findText(hit.line.format->parity.toLower()));
        ui_.Combo5->setCurrentIndex(
            ui_.Combo5->findText(QString::number(hit.line.format->stopBits)));
    }
    ui_.Text8->setText(hex_text::byteText(hit.id));
    Command1_Click(); // opens with them
}

// Clearing and refilling would drop what the user is typing, so it is put back with no entry
// selected. selectedPortNumber can still match it to a listed port later.
void Connection::Combo9_Change() {
    const QString typed = ui_.Combo9->currentText();
    ui_.Combo9->clear();
    fillPortList();
    ui_.Combo9->setCurrentIndex(-1);
    ui_.Combo9->setEditText(typed);
}

// An empty name opens nothing and leaves Command1 reading as it was.
void Connection::connectPort() {
    const QString name = chosenPortName();
    if (name.isEmpty()) {
        ui_.statusBar->showMessage(QStringLiteral("Port: choose one of the listed COM ports, or "
                                                  "type a device path such as %1, "
                                                  "tcp://HOST:PORT or modbus-tcp://HOST[:PORT]; "
                                                  "the port stays closed")
                                       .arg(devicePathExample()));
        return;
    }
    ui_.MSComm1->setPortName(name);
    openChosenPort();
}

void Connection::openChosenPort() {
    // Command1 reads "Disconnect" before the attempt, so an open still in progress can be
    // abandoned; openFailed sets it back.
    ui_.Command1->setText(QStringLiteral("Disconnect"));
    // A true result means the port opened at once. Otherwise either the attempt is still going on
    // and its result comes later through the signals, or it failed now.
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
    log_.replaceHistory(QStringLiteral(" Connected"));
    CommPort& port = *ui_.MSComm1;
    // A TCP link has no adapter, so connectedAdapter_ is emptied.
    if (port.isTcp()) {
        ui_.statusBar->showMessage(QStringLiteral("%1 open; the line settings do not apply over "
                                                  "TCP: the gateway sets them")
                                       .arg(port.portName()));
        connectedAdapter_ = {};
    } else {
        // A typed device path is no COMn: its folder is watched from now on, for its return.
        if (port.commPort() == 0)
            watcher_->watchFolderOf(port.devicePath());
        // The adapter is set before connected() goes out, so listeners that read
        // connectedAdapter() on that signal get this open's adapter.
        connectedAdapter_ = adapter_info::lookUp(port.devicePath());
        ui_.statusBar->showMessage(
            QStringLiteral("Connected to %1 (%2) at %3")
                .arg(port.portName(), adapter_text::summary(connectedAdapter_), port.settings()));
    }
    emit connected();
}

void Connection::openFailed(const QString& reason) {
    ui_.Command1->setText(QStringLiteral("Connect"));
    const CommPort& port = *ui_.MSComm1;
    // A refused permission on a serial device gets its own explanation in place of the port's
    // error text.
    if (!port.isTcp() && port_permission::isDenied(port.devicePath())) {
        ui_.statusBar->showMessage(port_permission::deniedText(port.portName(), port.devicePath()));
        return;
    }
    ui_.statusBar->showMessage(
        QStringLiteral("%1 not opened: %2; the port stays closed").arg(port.portName(), reason));
}

void Connection::portLost(const QString& reason) {
    // As a Disconnect would, but the history is kept: it shows what happened before the loss.
    ui_.Command1->setText(QStringLiteral("Connect"));
    emit portClosed();
    log_.prependLine(QStringLiteral(" Disconnect"));
    ui_.statusBar->showMessage(QStringLiteral("%1 went away (%2); the port is closed")
                                   .arg(ui_.MSComm1->portName(), reason));
    // This comes after portClosed and the status message. AutoReconnect's waiting message, when it
    // starts, then replaces this one.
    emit portWentAway();
}

// Refuses while open or opening, so the technician's own connection is not interrupted. The name
// is matched case-insensitively. A name that is not listed goes into the edit text, so
// chosenPortName and the stored settings see it. Returns false also while an open is still in
// progress.
bool Connection::reopen(const QString& portName, const QString& settings) {
    if (ui_.MSComm1->portOpen() || ui_.MSComm1->opening())
        return false;
    const int index = ui_.Combo9->findText(portName, Qt::MatchFixedString);
    ui_.Combo9->setCurrentIndex(index);
    if (index < 0)
        ui_.Combo9->setEditText(portName);
    // The settings come from the argument, not from the lists, which stay as they are.
    ui_.MSComm1->setSettings(settings);
    ui_.MSComm1->setPortName(portName);
    openChosenPort();
    return ui_.MSComm1->portOpen();
}

// Command1_Click both closes and reopens the port, so the controls change between the two calls.
// settingsTakenOver fires while the port is closed, before the reopen. The success message appears
// only when the open completed at once.
void Connection::reconnectWith(const ConfirmedSettings& sent) {
    if (!ui_.MSComm1->portOpen())
        return;       // disconnected meanwhile: nothing to switch over
    Command1_Click(); // closes the port
    if (sent.baudIndex)
        ui_.Combo2->setCurrentIndex(*sent.baudIndex);
    if (sent.formatIndices) {
        ui_.Combo3->setCurrentIndex((*sent.formatIndices)[0]);
        ui_.Combo4->setCurrentIndex((*sent.formatIndices)[1]);
        ui_.Combo5->setCurrentIndex((*sent.formatIndices)[2]);
    }
    if (sent.deviceId)
        ui_.Text8->setText(hex_text::byteText(*sent.deviceId));
    emit settingsTakenOver();
    Command1_Click(); // opens it again with the new settings
    if (ui_.MSComm1->portOpen()) {
        ui_.statusBar->showMessage(
            QStringLiteral("The device confirmed its new settings: reconnected to device %1 at %2")
                .arg(ui_.Text8->text(), ui_.MSComm1->settings()));
    }
}

// When the current item's text differs from the edit text (the user typed), the trimmed text is
// looked up case-insensitively. For example, typed " com5 " finds "COM5" and returns that item's
// number.
std::optional<int> Connection::selectedPortNumber() const {
    // A typed name that matches a listed port counts as choosing it.
    int index = ui_.Combo9->currentIndex();
    if (index < 0 || ui_.Combo9->itemText(index) != ui_.Combo9->currentText())
        index = ui_.Combo9->findText(ui_.Combo9->currentText().trimmed(), Qt::MatchFixedString);
    if (index < 0)
        return std::nullopt;
    return ui_.Combo9->itemData(index).toInt();
}
