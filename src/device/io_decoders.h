#pragma once

#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QString>

// Decoding the replies to the I/O panel's reads.
namespace io_decoders {

// An analog register's value: read as signed 16 bits and divided by 1000 (volts or milliamperes).
double analogValue(quint16 value);

// An analog register as the panel shows it: read as signed 16 bits and divided by 1000, in the
// general number format of `locale` (1500 gives 1.5, 12000 gives 12, FFFF gives -0.001).
QString analogText(quint16 value, const QLocale& locale = QLocale());

// The whole registers that a function-03 reply carries: pairs of bytes from byte 3 up to the
// reply's CRC.
QList<quint16> registers(QByteArrayView reply);

} // namespace io_decoders
