#pragma once

#include "link/request.h"
#include "modbus/register_values.h"

#include <QByteArrayView>

// One read of any Modbus device, as tarvex-cli's read and the Registers page make it: which
// registers or bits, and how their values are shown.
struct RegisterRead {
    quint8 function = 3;
    quint16 address = 0;
    quint16 count = 1;
    register_values::Type type = register_values::Type::Uint16;
    register_values::WordOrder order = register_values::WordOrder::Abcd;

    Request request(quint8 deviceId) const;
    // The values that an answer to the request carries.
    QList<register_values::Value> values(QByteArrayView reply) const;
};
