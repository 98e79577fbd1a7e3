/*
 * Turns a function code and address into a report name by looking them up in the register table.
 * Only function 05 looks at coils; every other function looks at holding registers, with a hex
 * text as fallback.
 */
#include "device/register_map.h"

#include "device/registers.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"

namespace register_map {

namespace {

constexpr quint16 kCoilOn = 0xFF00;

} // namespace

QString requestName(quint8 function, quint16 address, quint16 value) {
    if (function == modbus::kWriteCoil) {
        // Address 0x0020 is both the DO holding register and the DO_0 coil, so function 05 there
        // gives "DO_0 ON" and not "DO". Any value other than FF00 reads as OFF.
        if (const registers::Register* coil = registers::coil(address))
            return QStringLiteral("%1 %2").arg(QLatin1String(coil->name),
                                               value == kCoilOn ? QStringLiteral("ON")
                                                                : QStringLiteral("OFF"));
    }
    if (const registers::Register* r = registers::holding(address)) {
        // A register without a name for this function, such as a function-06 write to the version
        // register, falls through to the hex text.
        const char* name = function == modbus::kReadHoldingRegisters ? r->readName
                           : function == modbus::kWriteRegister      ? r->writeName
                                                                     : nullptr;
        if (name)
            return QLatin1String(name);
    }
    return QStringLiteral("Function %1 at %2%3")
        .arg(hex_text::byteText(function), hex_text::byteText(quint8(address >> 8)),
             hex_text::byteText(quint8(address)));
}

QString analogInputName(quint16 address) {
    const registers::Register* r = registers::holding(address);
    // Only Voltage and Current registers name an analog input. An output such as VO0 gives empty
    // text.
    if (!r || (r->value != registers::Voltage && r->value != registers::Current))
        return {};
    return QLatin1String(r->name);
}

bool isSecretRegister(quint16 address) {
    const registers::Register* r = registers::holding(address);
    // An address not in the table is not secret.
    return r && r->secret;
}

} // namespace register_map
