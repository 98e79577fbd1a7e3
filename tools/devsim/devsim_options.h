#pragma once

#include "devsim/device_settings.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <optional>
#include <set>

struct DevsimOptions {
    DeviceSettings device;
    std::chrono::milliseconds delay{0};
    std::map<quint16, std::chrono::milliseconds> lateRegisters;
    std::set<quint16> repeatedRegisters;
    bool verbose = false;
    QString link;                     // empty: no link
    std::optional<quint16> tcp;       // 0: a free port
    std::optional<quint16> modbusTcp; // 0: a free port
};

// Reads the command line. Like QCommandLineParser::process(), it prints the help and exits on
// --help, and names the fault and exits on an unknown option or a bad value.
DevsimOptions parseOptionsOrExit(const QStringList& arguments);
