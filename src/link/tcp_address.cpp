#include "link/tcp_address.h"

namespace {

const QLatin1String kScheme("tcp://");

} // namespace

bool isTcpName(const QString& name) {
    return name.trimmed().startsWith(kScheme, Qt::CaseInsensitive);
}

std::optional<TcpAddress> parseTcpAddress(const QString& name, QString* why) {
    const QString trimmed = name.trimmed();
    auto refuse = [&](const QString& reason) -> std::optional<TcpAddress> {
        if (why)
            *why = QStringLiteral("\"%1\" %2; write tcp://HOST:PORT").arg(trimmed, reason);
        return std::nullopt;
    };
    if (!isTcpName(trimmed))
        return refuse(QStringLiteral("is no TCP address"));
    const QString rest = trimmed.mid(kScheme.size());
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon <= 0)
        return refuse(QStringLiteral("names no host and port"));
    QString host = rest.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) // [::1]
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = rest.mid(colon + 1).toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return refuse(QStringLiteral("has no port 1..65535"));
    return TcpAddress{host, quint16(port)};
}
