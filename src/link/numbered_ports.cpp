#include "link/numbered_ports.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QtGlobal>
#include <algorithm>

namespace numbered_ports {

namespace {

QByteArray environmentName(int number) {
    return "TARVEX_COM" + QByteArray::number(number);
}

// When any COM variable is set the environment alone defines the ports, so that tests and the
// run command never touch the machine's own serial devices (one of them may be the console).
bool environmentDefinesPorts() {
    for (int n = kFirst; n <= kLast; ++n) {
        if (qEnvironmentVariableIsSet(environmentName(n).constData()))
            return true;
    }
    return false;
}

QString systemPort(int number) {
    QStringList locations;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        locations.append(info.systemLocation());
    std::sort(locations.begin(), locations.end());
    return number - 1 < locations.size() ? locations[number - 1] : QString();
}

} // namespace

QString devicePath(int number) {
#ifdef Q_OS_WIN
    // Windows names every port so; only the list stops at COM9 (COM12 may be typed).
    return number >= kFirst ? QStringLiteral("COM%1").arg(number) : QString();
#else
    if (number < kFirst || number > kLast)
        return {};
    if (environmentDefinesPorts())
        return qEnvironmentVariable(environmentName(number).constData());
    return systemPort(number);
#endif
}

QStringList deviceFolders() {
#ifdef Q_OS_WIN
    return {};
#else
    if (!environmentDefinesPorts())
        return {QStringLiteral("/dev")};
    QStringList folders;
    for (int n = kFirst; n <= kLast; ++n) {
        const QString path = qEnvironmentVariable(environmentName(n).constData());
        // The link's own folder, not its target's: a symlink made again is seen there.
        const QString folder = QFileInfo(path).absolutePath();
        if (!path.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
#endif
}

bool IsComPortAvailable(int number) {
    const QString path = devicePath(number);
    return !path.isEmpty() && probeDevice(path) != DeviceAccess::Unavailable;
}

} // namespace numbered_ports
