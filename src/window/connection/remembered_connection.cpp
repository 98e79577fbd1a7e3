/*
 * Stores the port text, the four line-setting entries and the device ID in QSettings each time
 * Connection reports connected. restore puts them back by finding the same texts in the controls,
 * so only what a list still offers comes back.
 */
#include "window/connection/remembered_connection.h"

#include "link/device_path_name.h"
#include "link/numbered_ports.h"
#include "link/tcp_address.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

namespace {

const QString kPort = QStringLiteral("connection/port");
const QString kDeviceId = QStringLiteral("connection/deviceId");

// The line settings by the text of their list entries, which stay the same between versions.
struct RememberedList {
    // A pointer to member: the table names each combo box once, and ui_.*list picks it out of this
    // object's copy of the controls.
    QComboBox* ConnectionControls::*list;
    const char* key;
};

const RememberedList kLists[] = {{&ConnectionControls::Combo2, "connection/baudRate"},
                                 {&ConnectionControls::Combo3, "connection/dataBits"},
                                 {&ConnectionControls::Combo4, "connection/parity"},
                                 {&ConnectionControls::Combo5, "connection/stopBits"}};

} // namespace

RememberedConnection::RememberedConnection(const ConnectionControls& controls,
                                           Connection& connection, QObject* parent)
    : QObject(parent), ui_(controls) {
    connect(&connection, &Connection::connected, this, &RememberedConnection::save);
}

void RememberedConnection::save() {
    QSettings settings;
    // Stored trimmed, which is the form chosenPortName and findText work with.
    settings.setValue(kPort, ui_.Combo9->currentText().trimmed());
    for (const RememberedList& remembered : kLists)
        settings.setValue(QLatin1String(remembered.key), (ui_.*remembered.list)->currentText());
    settings.setValue(kDeviceId, ui_.Text8->text());
}

void RememberedConnection::restore() {
    const QSettings settings;
    const QString port = settings.value(kPort).toString();
    // A typed device path comes back while its device is there, as a listed port does.
    const bool typedPathThere =
        isDevicePathName(port) &&
        numbered_ports::probeDevice(port) != numbered_ports::DeviceAccess::Unavailable;
    // A listed port is chosen. A TCP name, or a device path whose device is there, goes into the
    // edit text with nothing selected. Any other stored name leaves Combo9 as it was.
    if (const int index = ui_.Combo9->findText(port); index >= 0) {
        ui_.Combo9->setCurrentIndex(index);
    } else if (isTcpName(port) || typedPathThere) {
        ui_.Combo9->setCurrentIndex(-1);
        ui_.Combo9->setEditText(port);
    }
    for (const RememberedList& remembered : kLists) {
        QComboBox* list = ui_.*remembered.list;
        // A key never stored, or an entry the list no longer offers, gives index -1, and the list
        // keeps its current entry.
        const int index = list->findText(settings.value(QLatin1String(remembered.key)).toString());
        if (index >= 0)
            list->setCurrentIndex(index);
    }
    // Text8 changes only when an ID was stored.
    if (settings.contains(kDeviceId))
        ui_.Text8->setText(settings.value(kDeviceId).toString());
}
