/*
 * Words the status-bar reports for a request going out and for a reply that was ignored, naming
 * each device by its ID as hex text.
 */
#include "link/session_reports.h"

#include "frame/hex_text.h"

namespace session_reports {

namespace {

QString device(quint8 id) {
    return QStringLiteral("device %1").arg(hex_text::byteText(id));
}

} // namespace

QString sentReport(const Request& request) {
    if (request.ascii)
        return QStringLiteral("%1 sent").arg(request.name);
    // Only frames that are not ASCII get here, so awaiting no reply means device ID 00.
    if (!request.awaitsReply())
        return QStringLiteral("%1 sent to every device (ID 00); no reply is awaited")
            .arg(request.name);
    return QStringLiteral("%1 sent to %2").arg(request.name, device(request.deviceId()));
}

QString ignoredReport(ReplyVerdict verdict, const Request* waiting, QByteArrayView reply) {
    switch (verdict) {
    // judgeReply gives this verdict only when a request waits, so waiting is set here.
    case ReplyVerdict::OtherDevice:
        return QStringLiteral("A reply from %1 was ignored: %2 asked %3")
            .arg(device(quint8(reply[0])), waiting->name, device(waiting->deviceId()));
    case ReplyVerdict::Unrelated:
        return QStringLiteral("A reply that does not answer %1 was ignored; still waiting")
            .arg(waiting->name);
    case ReplyVerdict::Unrequested:
        return QStringLiteral("A reply that no request waited for was ignored");
    // The verdicts that end the wait (Answer, Exception, Garbled) give an empty text.
    default:
        return {};
    }
}

} // namespace session_reports
