#include "link/tcp_address.h"

namespace {

const QLatin1String kScheme("tcp://");
const QLatin1String kModbusScheme("modbus-tcp://");
constexpr quint16 kModbusTcpPort = 502;

} // namespace

bool isTcpName(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(kScheme, Qt::CaseInsensitive) ||
           trimmed.startsWith(kModbusScheme, Qt::CaseInsensitive);
}

std::optional<TcpAddress> parseTcpAddress(const QString& name, QString* why) {
    const QString trimmed = name.trimmed();
    const bool modbusTcp = trimmed.startsWith(kModbusScheme, Qt::CaseInsensitive);
    auto refuse = [&](const QString& reason) -> std::optional<TcpAddress> {
        if (why)
            *why = QStringLiteral("\"%1\" %2; write %3")
                       .arg(trimmed, reason,
                            modbusTcp ? QStringLiteral("modbus-tcp://HOST[:PORT]")
                                      : QStringLiteral("tcp://HOST:PORT"));
        return std::nullopt;
    };
    if (!isTcpName(trimmed))
        return refuse(QStringLiteral("is no TCP address"));
    const QString rest = trimmed.mid(modbusTcp ? kModbusScheme.size() : kScheme.size());
    // A colon after the host (after the brackets of an IPv6 address) starts the port.
    const qsizetype colon = rest.lastIndexOf(u':');
    // The last colon starts a port only when it comes after the last closing bracket: in "[::1]"
    // it does not, while in "[::1]:502" it does.
    const bool portGiven = colon >= 0 && colon > rest.lastIndexOf(u']');
    if (modbusTcp && !portGiven && !rest.isEmpty()) {
        QString host = rest;
        if (host.startsWith(u'[') && host.endsWith(u']'))
            host = host.mid(1, host.size() - 2);
        return TcpAddress{host, kModbusTcpPort, true};
    }
    if (!portGiven || colon == 0)
        return refuse(modbusTcp ? QStringLiteral("names no host")
                                : QStringLiteral("names no host and port"));
    QString host = rest.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) // [::1]
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = rest.mid(colon + 1).toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return refuse(QStringLiteral("has no port 1..65535"));
    return TcpAddress{host, quint16(port), modbusTcp};
}
