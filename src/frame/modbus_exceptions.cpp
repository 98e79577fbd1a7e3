/*
 * Turns Modbus exception codes into report text. exceptionCode takes the code from a reply,
 * exceptionName gives its standard name, and exceptionText joins the hex code and the name.
 */
#include "frame/modbus_exceptions.h"

#include "frame/hex_text.h"

namespace modbus {

QString exceptionName(quint8 code) {
    switch (code) {
    case 0x01:
        return QStringLiteral("illegal function");
    case 0x02:
        return QStringLiteral("illegal data address");
    case 0x03:
        return QStringLiteral("illegal data value");
    case 0x04:
        return QStringLiteral("server device failure");
    case 0x05:
        return QStringLiteral("acknowledge");
    case 0x06:
        return QStringLiteral("server device busy");
    case 0x07:
        return QStringLiteral("negative acknowledge");
    case 0x08:
        return QStringLiteral("memory parity error");
    case 0x0A:
        return QStringLiteral("gateway path unavailable");
    case 0x0B:
        return QStringLiteral("gateway target device failed to respond");
    // 09 and every code above 0B have no name and land here.
    default:
        return {};
    }
}

QString exceptionText(quint8 code) {
    const QString name = exceptionName(code);
    const QString hex = hex_text::byteText(code);
    // An unnamed code shows as its hex alone.
    return name.isEmpty() ? hex : QStringLiteral("%1 (%2)").arg(hex, name);
}

quint8 exceptionCode(QByteArrayView reply) {
    // Byte 2 follows the ID and function code. A reply of two bytes or fewer yields 0, which no
    // named code uses.
    return reply.size() > 2 ? quint8(reply[2]) : 0;
}

} // namespace modbus
