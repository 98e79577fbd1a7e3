#pragma once

#include "modbus/register_read.h"

#include <QString>
#include <variant>

// What the Registers page's boxes say, as typed.
struct RegisterForm {
    int function = 3;
    QString address; // decimal or 0x-hex
    QString count;
    register_values::Type type = register_values::Type::Uint16;
    register_values::WordOrder order = register_values::WordOrder::Abcd;
};

// The read that the boxes ask for, checked as tarvex-cli's read checks its options; or why it
// cannot be sent, naming the box, ending "; nothing was sent".
std::variant<RegisterRead, QString> registerReadOf(const RegisterForm& form);
