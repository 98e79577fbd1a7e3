/*
 * Turns a RegisterRead's settings into a read request, and turns its reply into displayed values.
 */
#include "modbus/register_read.h"

#include "modbus/modbus_requests.h"

Request RegisterRead::request(quint8 deviceId) const {
    return modbus_requests::read(deviceId, function, address, count);
}

QList<register_values::Value> RegisterRead::values(QByteArrayView reply) const {
    // Bits stop at count, so the padding bits in the last packed byte are not shown.
    if (type == register_values::Type::Bits)
        return register_values::fromBits(address, modbus_requests::bitsOf(reply), count);
    return register_values::fromRegisters(address, modbus_requests::registersOf(reply), type,
                                          order);
}
