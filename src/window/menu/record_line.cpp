/*
 * Builds the tab-separated lines of a traffic recording. Each public function works out the last
 * field, which is a request's name or a reply's meaning, and passes it to the shared formatter
 * with the time, the direction and the bytes.
 */
#include "window/menu/record_line.h"

#include "device/register_map.h"
#include "device/reply_meaning.h"
#include "frame/hex_text.h"

namespace record_line {

namespace {

QString line(const QDateTime& time, QLatin1String direction, QByteArrayView bytes,
             HiddenBytes hidden, const QString& meaning) {
    // The bytes go through bytesText with the same hidden count the log uses, so masked bytes stay
    // masked in the file.
    return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")) + u'\t' + direction + u'\t' +
           hex_text::bytesText(bytes, hidden) + u'\t' + meaning;
}

} // namespace

QString request(const QDateTime& time, const Request& request, QByteArrayView shown,
                HiddenBytes hidden) {
    // A request with no name of its own falls back to the register map's name for its function,
    // address and count.
    const QString name =
        request.name.isEmpty()
            ? register_map::requestName(request.function(), request.address(), request.count())
            : request.name;
    return line(time, QLatin1String("send"), shown, hidden, name);
}

QString reply(const QDateTime& time, QByteArrayView reply, HiddenBytes hidden,
              const DeviceSession::Received& judged) {
    // A verdict with no request attached passes null, and describe then explains the reply without
    // one.
    const Request* waiting = judged.request ? &*judged.request : nullptr;
    return line(time, QLatin1String("receive"), reply, hidden,
                reply_meaning::describe(waiting, judged.verdict, reply, hidden));
}

} // namespace record_line
