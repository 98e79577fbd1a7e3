#include "window/connection/auto_reconnect.h"

#include "link/comm_port.h"
#include "link/numbered_ports.h"
#include "window/connection/adapter_text.h"
#include "window/connection/connection.h"

#include <QCheckBox>
#include <QStatusBar>

AutoReconnect::AutoReconnect(QCheckBox* autoReconnect, QStatusBar* statusBar, CommPort& port,
                             Connection& connection, QObject* parent)
    : QObject(parent), box_(autoReconnect), statusBar_(statusBar), port_(port),
      connection_(connection) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(kWaitMs);
    connect(&deadline_, &QTimer::timeout, this, &AutoReconnect::giveUp);
    connect(&connection_, &Connection::connected, this, &AutoReconnect::remember);
    connect(&connection_, &Connection::portWentAway, this, &AutoReconnect::startWaiting);
    connect(&connection_, &Connection::portsChanged, this, &AutoReconnect::lookForAdapter);
    // Unticked while waiting: the technician no longer wants the port back.
    connect(box_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            deadline_.stop();
    });
}

void AutoReconnect::remember() {
    // A connect of the technician's own ends any waiting.
    deadline_.stop();
    serial_ = !port_.isTcp();
    adapter_ = connection_.connectedAdapter();
    portName_ = port_.portName();
    // Beyond COM9 (Windows' COM12, typed) the name is the device, as a typed path is.
    typedPath_ = serial_ && (port_.commPort() == 0 || port_.commPort() > numbered_ports::kLast);
    settings_ = port_.settings();
}

void AutoReconnect::startWaiting() {
    if (!box_->isChecked() || !serial_)
        return;
    deadline_.start();
    statusBar_->showMessage(QStringLiteral("%1 went away; waiting up to %2 s for %3 to return")
                                .arg(portName_)
                                .arg(kWaitMs / 1000)
                                .arg(adapter_text::summary(adapter_)));
}

void AutoReconnect::lookForAdapter() {
    if (!waiting())
        return;
    // A device path that was typed is looked at first, then whatever COM1..COM9 name now.
    QList<std::pair<QString, QString>> candidates; // port name, device path
    if (typedPath_)
        candidates.append({portName_, portName_});
    for (int n = numbered_ports::kFirst; n <= numbered_ports::kLast; ++n)
        candidates.append({QStringLiteral("COM%1").arg(n), numbered_ports::devicePath(n)});
    const QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    for (const auto& [name, path] : candidates) {
        if (path.isEmpty() ||
            !adapter_info::sameAdapter(adapter_, adapter_info::lookUp(path, system)))
            continue;
        if (numbered_ports::probeDevice(path) != numbered_ports::DeviceAccess::Opens)
            continue; // not ready yet (udev sets its rights a moment later): the next change
        // One that cannot be opened yet is tried again at the next change, until the deadline.
        if (connection_.reopen(name, settings_)) {
            statusBar_->showMessage(
                QStringLiteral("The adapter returned: reconnected to %1 (%2) at %3; timed "
                               "sequences stay stopped")
                    .arg(name, adapter_text::summary(connection_.connectedAdapter()), settings_));
        }
        return;
    }
}

void AutoReconnect::giveUp() {
    statusBar_->showMessage(QStringLiteral("%1 did not return within %2 s; the port stays closed")
                                .arg(adapter_text::summary(adapter_))
                                .arg(kWaitMs / 1000));
}
