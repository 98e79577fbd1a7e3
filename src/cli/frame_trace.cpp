#include "cli/frame_trace.h"

#include "cli/console.h"

#include <QStringList>

FrameTrace::FrameTrace(DeviceLink& link, bool showKeys, QObject* parent)
    : QObject(parent), showKeys_(showKeys), mask_(link.session()) {
    connect(&link, &DeviceLink::sent, this, [this](const Request& request) {
        console::printTrace(line(u"->", request.frame,
                                 showKeys_ ? HiddenBytes{} : key_bytes::ofRequest(request.frame)));
    });
    // Judged by the register the reply names, not only by the request that waits: a late or
    // repeated key reply is masked too.
    connect(&link, &DeviceLink::received, this,
            [this](const QByteArray& reply, const Request* waiting) {
                const HiddenBytes hidden = showKeys_ ? HiddenBytes{} : mask_.of(reply, waiting);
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
