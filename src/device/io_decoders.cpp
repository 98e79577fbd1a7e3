#include "device/io_decoders.h"

namespace io_decoders {

double analogValue(quint16 value) {
    return double(qint16(value)) / 1000.0;
}

QString analogText(quint16 value, const QLocale& locale) {
    // Ten significant digits: never an exponent, never trailing zeros for these values.
    return locale.toString(analogValue(value), 'g', 10);
}

QList<quint16> registers(QByteArrayView reply) {
    constexpr qsizetype kFirstRegisterByte = 3;
    constexpr qsizetype kCrcBytes = 2;
    QList<quint16> values;
    for (qsizetype at = kFirstRegisterByte; at + 1 < reply.size() - kCrcBytes; at += 2)
        values.append(quint16(quint8(reply[at]) << 8 | quint8(reply[at + 1])));
    return values;
}

} // namespace io_decoders
