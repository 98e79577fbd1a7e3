/*
 * Turns an AdapterInfo into text for the window. toolTip puts the device path first, then adds a
 * labelled line for each non-empty text field and each USB ID present. summary joins the path and
 * the text fields with commas and leaves out the USB IDs.
 */
#include "window/connection/adapter_text.h"

#include "link/adapter_info.h"

#include <QStringList>

namespace adapter_text {

namespace {

// Four uppercase hex digits, zero-padded on the left: 0x403 becomes "0403".
QString hexId(quint16 id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString toolTip(const AdapterInfo& adapter) {
    QStringList lines{adapter.devicePath};
    if (!adapter.description.isEmpty())
        lines << adapter.description;
    if (!adapter.manufacturer.isEmpty())
        lines << QStringLiteral("Manufacturer: %1").arg(adapter.manufacturer);
    if (!adapter.serialNumber.isEmpty())
        lines << QStringLiteral("Serial number: %1").arg(adapter.serialNumber);
    // An absent vendor or product ID adds no line, so a port with no adapter identity shows only
    // its path.
    if (adapter.vendorId)
        lines << QStringLiteral("USB vendor ID: %1").arg(hexId(*adapter.vendorId));
    if (adapter.productId)
        lines << QStringLiteral("USB product ID: %1").arg(hexId(*adapter.productId));
    return lines.join(u'\n');
}

// Unlike the tooltip, this has no USB IDs, and only the serial number carries a label; with
// nothing but a path it is just the path.
QString summary(const AdapterInfo& adapter) {
    QStringList parts{adapter.devicePath};
    if (!adapter.description.isEmpty())
        parts << adapter.description;
    if (!adapter.manufacturer.isEmpty())
        parts << adapter.manufacturer;
    if (!adapter.serialNumber.isEmpty())
        parts << QStringLiteral("serial %1").arg(adapter.serialNumber);
    return parts.join(QStringLiteral(", "));
}

} // namespace adapter_text
