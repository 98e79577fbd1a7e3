#pragma once

#include <QByteArrayView>
#include <QString>

// The standard Modbus exception codes by name, for reports.
namespace modbus {

// "illegal data address" for 02; empty for a code that the standard does not name.
QString exceptionName(quint8 code);

// The code in hex with its name in brackets: "02 (illegal data address)", or "5F" alone.
QString exceptionText(quint8 code);

// The exception code of an exception reply (ID, function | 80, code, CRC), or 0 when the reply
// is too short to carry one.
quint8 exceptionCode(QByteArrayView reply);

} // namespace modbus
