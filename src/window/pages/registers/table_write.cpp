/*
 * Turns a value typed into the Registers table into a Modbus write request, or into a refusal that
 * says nothing was sent.
 */
#include "window/pages/registers/table_write.h"

#include "frame/modbus_functions.h"
#include "modbus/modbus_requests.h"

namespace {

using register_values::Type;

QString refused(quint16 address, const QString& why) {
    return QStringLiteral("Registers value at %1: %2; nothing was sent").arg(address).arg(why);
}

} // namespace

std::variant<Request, QString> tableWrite(quint8 deviceId, const RegisterRead& read,
                                          quint16 address, const QString& text) {
    // For coils the text becomes bits, and the first bit becomes a single-coil write.
    if (read.function == modbus::kReadCoils) {
        const auto bits = register_values::toBits({text});
        if (const auto* why = std::get_if<QString>(&bits))
            return refused(address, *why);
        return modbus_requests::writeCoil(deviceId, address, std::get<QList<bool>>(bits).first());
    }
    if (read.function != modbus::kReadHoldingRegisters)
        return refused(address, QStringLiteral("function %1 reads what cannot be written; only "
                                               "coils (1) and holding registers (3) can")
                                    .arg(int(read.function)));
    const auto written = register_values::toRegisters({text}, read.type, read.order);
    if (const auto* why = std::get_if<QString>(&written))
        return refused(address, *why);
    QList<quint16> registers = std::get<QList<quint16>>(written);
    if (read.type == Type::Ascii) {
        // The text takes the registers that were read, the rest padded with NULs, as a device
        // pads a short text; it may not run past them into registers nobody looked at.
        const int room = read.count - (address - read.address);
        if (registers.size() > room)
            return refused(address, QStringLiteral("\"%1\" refused: it takes %2 registers, the "
                                                   "table shows %3")
                                        .arg(text)
                                        .arg(registers.size())
                                        .arg(room));
        // Pads a short text with zero registers up to room, so the write covers every read
        // register from the address on.
        registers.resize(room, 0);
    }
    // A single register takes the one-register write; more registers, as with a 32-bit value or
    // padded text, take the multiple-register write.
    if (registers.size() == 1)
        return modbus_requests::writeRegister(deviceId, address, registers.first());
    return modbus_requests::writeRegisters(deviceId, address, registers);
}
