#include "link/session_reports.h"

#include "frame/hex_text.h"
#include "frame/modbus_exceptions.h"

namespace session_reports {

namespace {

QString device(quint8 id) {
    return QStringLiteral("device %1").arg(hex_text::byteText(id));
}

QString Device(quint8 id) {
    return QStringLiteral("Device %1").arg(hex_text::byteText(id));
}

} // namespace

QString sentReport(const Request& request) {
    if (request.ascii)
        return QStringLiteral("%1 sent").arg(request.name);
    if (!request.awaitsReply())
        return QStringLiteral("%1 sent to every device (ID 00); no reply is awaited")
            .arg(request.name);
    return QStringLiteral("%1 sent to %2").arg(request.name, device(request.deviceId()));
}

QString outcomeReport(const Request& request, DeviceSession::Outcome outcome,
                      const QByteArray& reply, int replyTimeoutMs, const QString& portError) {
    using Outcome = DeviceSession::Outcome;
    const QString& name = request.name;
    if (request.ascii) {
        if (outcome == Outcome::NoReply)
            return QStringLiteral("No reply to %1 within %2 ms").arg(name).arg(replyTimeoutMs);
        if (outcome == Outcome::Answered)
            return QStringLiteral("%1 answered").arg(name);
    }
    const quint8 id = request.deviceId();
    switch (outcome) {
    case Outcome::Answered:
        return QStringLiteral("%1 answered %2").arg(Device(id), name);
    case Outcome::Exception:
        return QStringLiteral("%1 answered %2 with exception %3")
            .arg(Device(id), name, modbus::exceptionText(modbus::exceptionCode(reply)));
    case Outcome::Garbled:
        return QStringLiteral("%1's reply to %2 was garbled (bad CRC or cut short); nothing was "
                              "decoded")
            .arg(Device(id), name);
    case Outcome::NoReply:
        return QStringLiteral("No reply from %1 to %2 within %3 ms")
            .arg(device(id), name)
            .arg(replyTimeoutMs);
    case Outcome::NotAwaited:
        return sentReport(request);
    case Outcome::WriteFailed:
        return QStringLiteral("%1 not sent: %2").arg(name, portError);
    case Outcome::Abandoned:
        break;
    }
    return {};
}

QString ignoredReport(ReplyVerdict verdict, const Request* waiting, QByteArrayView reply) {
    switch (verdict) {
    case ReplyVerdict::OtherDevice:
        return QStringLiteral("A reply from %1 was ignored: %2 asked %3")
            .arg(device(quint8(reply[0])), waiting->name, device(waiting->deviceId()));
    case ReplyVerdict::Unrelated:
        return QStringLiteral("A reply that does not answer %1 was ignored; still waiting")
            .arg(waiting->name);
    case ReplyVerdict::Unrequested:
        return QStringLiteral("A reply that no request waited for was ignored");
    default:
        return {};
    }
}

} // namespace session_reports
