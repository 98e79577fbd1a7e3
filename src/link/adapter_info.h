#pragma once

#include <QList>
#include <QSerialPortInfo>
#include <QString>
#include <QtGlobal>
#include <optional>

// What the system tells of the adapter behind a serial device. Fields it does not know stay
// empty: a pseudo-terminal or an on-board port has no USB identity.
struct AdapterInfo {
    QString devicePath; // as the port was named (a symlink stays the symlink)
    QString description;
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;

    bool operator==(const AdapterInfo&) const = default;
};

namespace adapter_info {

// The adapter behind `devicePath` (a symlink is followed to the device the system lists), among
// the ports the system lists (asked once by a caller that looks up several).
AdapterInfo lookUp(const QString& devicePath,
                   const QList<QSerialPortInfo>& system = QSerialPortInfo::availablePorts());

// Whether `candidate` is the adapter `lost` was: the same serial number when the lost one had
// one, otherwise the same device path.
bool sameAdapter(const AdapterInfo& lost, const AdapterInfo& candidate);

} // namespace adapter_info
