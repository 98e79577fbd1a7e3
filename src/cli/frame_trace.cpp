#include "cli/frame_trace.h"

#include "cli/console.h"
#include "device/config_decoders.h"
#include "link/reply_match.h"

#include <QStringList>

FrameTrace::FrameTrace(DeviceLink& link, bool showKeys, QObject* parent)
    : QObject(parent), showKeys_(showKeys) {
    connect(&link, &DeviceLink::sent, this, [this](const Request& request) {
        console::printTrace(line(u"->", request.frame, showKeys_ ? HiddenBytes{} : request.hidden));
    });
    connect(&link, &DeviceLink::received, this,
            [this](const QByteArray& reply, const Request* waiting) {
                const HiddenBytes hidden =
                    showKeys_ ? HiddenBytes{} : keyBytesOfReply(reply, waiting);
                console::printTrace(line(u"<-", reply, hidden));
            });
}

QString FrameTrace::line(QStringView arrow, QByteArrayView frame, HiddenBytes hidden) {
    QStringList bytes;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        bytes.append(
            hidden.contains(i)
                ? QStringLiteral("**")
                : QStringLiteral("%1").arg(quint8(frame[i]), 2, 16, QLatin1Char('0')).toUpper());
    }
    return arrow.toString() + u' ' + bytes.join(u' ');
}

HiddenBytes FrameTrace::keyBytesOfReply(QByteArrayView reply, const Request* waiting) {
    constexpr qsizetype first = config_decoders::kFirstNodeDataByte;
    if (!waiting || !waiting->secretRead || reply.size() <= first)
        return {};
    const qsizetype end = crcChecks(reply) ? reply.size() - 2 : reply.size();
    return {first, end - first};
}
