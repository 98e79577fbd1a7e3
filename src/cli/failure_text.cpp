#include "cli/failure_text.h"

#include "frame/hex_text.h"
#include "frame/modbus_exceptions.h"
#include "link/tcp_address.h"

Failure exchangeFailure(const Exchange& exchange, int replyTimeoutMs, const QString& portError) {
    using Outcome = DeviceSession::Outcome;
    const QString device =
        QStringLiteral("device %1").arg(hex_text::byteText(exchange.request.deviceId()));
    const QString& name = exchange.request.name;
    switch (exchange.outcome) {
    case Outcome::NoReply:
        return {QStringLiteral("no reply from %1 to %2 within %3 ms")
                    .arg(device, name)
                    .arg(replyTimeoutMs),
                ExitStatus::NoAnswer};
    case Outcome::Exception: {
        return {
            QStringLiteral("%1 answered %2 with exception %3")
                .arg(device, name, modbus::exceptionText(modbus::exceptionCode(exchange.reply))),
            ExitStatus::NoAnswer};
    }
    case Outcome::Garbled:
        return {
            QStringLiteral("%1's reply to %2 was garbled (bad CRC or cut short)").arg(device, name),
            ExitStatus::NoAnswer};
    case Outcome::WriteFailed:
        return {QStringLiteral("%1 could not be sent to %2: %3").arg(name, device, portError),
                ExitStatus::PortFailed};
    case Outcome::Abandoned:
        return {QStringLiteral("the port went away while %1 waited for %2: %3")
                    .arg(name, device, portError),
                ExitStatus::PortFailed};
    case Outcome::Answered:
    case Outcome::NotAwaited:
        break;
    }
    return {QStringLiteral("%1 to %2 failed").arg(name, device), ExitStatus::NoAnswer};
}

QString openFailure(const QString& port, const QString& devicePath, const QString& reason) {
    const bool behindName = !devicePath.isEmpty() && devicePath != port && !isTcpName(port);
    const QString label = behindName ? QStringLiteral("%1 (%2)").arg(port, devicePath) : port;
    // The serial layer starts with the device, which QSerialPort names without its /dev/
    // ("ttyUSB0 could not be opened: ..."): that start gives way to the name given.
    QString shortName = devicePath;
    if (shortName.startsWith(QStringLiteral("/dev/")))
        shortName.remove(0, 5);
    for (const QString& name : {devicePath, shortName, port}) {
        if (!name.isEmpty() && reason.startsWith(name + u' '))
            return label + reason.mid(name.size());
    }
    // COM9 names no device; a TCP time-out names its address.
    if (reason.contains(port) || (!devicePath.isEmpty() && reason.contains(devicePath)))
        return reason;
    return QStringLiteral("%1 could not be opened: %2").arg(label, reason);
}
