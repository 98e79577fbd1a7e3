#pragma once

#include "link/request.h"
#include "modbus/register_read.h"

#include <QString>
#include <variant>

// The write that puts `text`, typed over the value shown at `address`, into device `deviceId`
// whose registers or coils `read` showed: function 5 for a coil, 6 for one register, 16 for a
// 32-bit value or a text of several registers; or why it cannot be sent, ending "; nothing was
// sent". Only what functions 1 and 3 read can be written.
std::variant<Request, QString> tableWrite(quint8 deviceId, const RegisterRead& read,
                                          quint16 address, const QString& text);
