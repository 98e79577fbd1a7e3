#include "cli/failure_text.h"

#include "link/outcome_words.h"
#include "link/tcp_address.h"

Failure exchangeFailure(const Exchange& exchange, int replyTimeoutMs, const QString& portError) {
    using Outcome = DeviceSession::Outcome;
    const QString message = outcome_words::sentence(exchange.request, exchange.outcome,
                                                    exchange.reply, replyTimeoutMs, portError);
    const bool portFailed =
        exchange.outcome == Outcome::WriteFailed || exchange.outcome == Outcome::Abandoned;
    return {message, portFailed ? ExitStatus::PortFailed : ExitStatus::NoAnswer};
}

QString openFailure(const QString& port, const QString& devicePath, const QString& reason) {
    const bool behindName = !devicePath.isEmpty() && devicePath != port && !isTcpName(port);
    const QString label = behindName ? QStringLiteral("%1 (%2)").arg(port, devicePath) : port;
    // The serial layer starts with the device ("/dev/ttyUSB0 could not be opened: ..."): that
    // start gives way to the name given.
    for (const QString& name : {devicePath, port}) {
        if (!name.isEmpty() && reason.startsWith(name + u' '))
            return label + reason.mid(name.size());
    }
    // COM9 names no device; a TCP time-out names its address.
    if (reason.contains(port) || (!devicePath.isEmpty() && reason.contains(devicePath)))
        return reason;
    return QStringLiteral("%1 could not be opened: %2").arg(label, reason);
}
