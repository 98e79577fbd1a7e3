/*
 * Fills an AdapterInfo for a port name from the system's port list, and decides whether an adapter
 * that reappeared is one that went away. lookUp matches a listed port by the given path or by the
 * path it resolves to, and copies only the identity fields the system reports.
 */
#include "link/adapter_info.h"

#include <QFileInfo>

namespace adapter_info {

AdapterInfo lookUp(const QString& devicePath, const QList<QSerialPortInfo>& system) {
    AdapterInfo adapter;
    adapter.devicePath = devicePath;
    // TARVEX_COM<n> may name a symlink (udev's by-id names, socat's link); the system lists
    // the device it points to.
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    for (const QSerialPortInfo& info : system) {
        // A port listed under either name matches; the first match wins and ends the loop.
        if (info.systemLocation() != devicePath && info.systemLocation() != canonical)
            continue;
        adapter.description = info.description();
        adapter.manufacturer = info.manufacturer();
        adapter.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier())
            adapter.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            adapter.productId = info.productIdentifier();
        break;
    }
    return adapter;
}

bool sameAdapter(const AdapterInfo& lost, const AdapterInfo& candidate) {
    if (!lost.serialNumber.isEmpty())
        return candidate.serialNumber == lost.serialNumber;
    // With neither a serial number nor a path, no candidate counts as the same adapter.
    return !lost.devicePath.isEmpty() && candidate.devicePath == lost.devicePath;
}

} // namespace adapter_info
