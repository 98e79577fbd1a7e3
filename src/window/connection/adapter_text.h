#pragma once

#include <QString>

struct AdapterInfo;

// How the window names an adapter.
namespace adapter_text {

// The Port list entry's tooltip: the device path, then each thing the system tells of the
// adapter on a line of its own (the USB IDs in hex). Only the path for a port with no adapter
// identity (a pseudo-terminal).
QString toolTip(const AdapterInfo& adapter);

// One line for the status bar: "/dev/ttyUSB0, FT232R USB UART, FTDI, serial A10K3XYZ".
QString summary(const AdapterInfo& adapter);

} // namespace adapter_text
