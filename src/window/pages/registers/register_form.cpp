/*
 * Turns the typed Registers form into a RegisterRead or a refusal message. The checks run in a
 * fixed order and the first failure is returned, wrapped by refused, so each message names one
 * box.
 */
#include "window/pages/registers/register_form.h"

#include "modbus/modbus_requests.h"

namespace {

using register_values::Type;

// Every refusal gets the same "Registers:" prefix and "; nothing was sent" ending.
QString refused(const QString& why) {
    return QStringLiteral("Registers: %1; nothing was sent").arg(why);
}

} // namespace

std::variant<RegisterRead, QString> registerReadOf(const RegisterForm& form) {
    if (!modbus_requests::isReadFunction(form.function))
        return refused(
            QStringLiteral("function %1 refused: choose 1, 2, 3 or 4").arg(form.function));
    // Both address and count are limited to 0..0xFFFF here; the protocol's count limits are
    // checked later by countRefusal.
    const auto address = register_values::wholeNumber(form.address, 0, 0xFFFF);
    if (!address)
        return refused(QStringLiteral("address \"%1\" refused: enter a protocol address 0 to "
                                      "65535, decimal or 0x-hex")
                           .arg(form.address));
    const auto count = register_values::wholeNumber(form.count, 0, 0xFFFF);
    if (!count)
        return refused(
            QStringLiteral("count \"%1\" refused: enter a whole number of registers or bits")
                .arg(form.count));
    const bool bits = modbus_requests::readsBits(form.function);
    // Bits must be chosen exactly when the function reads bits: function 1 with Uint16 is refused,
    // and so is function 3 with Bits.
    if ((form.type == Type::Bits) != bits)
        return refused(
            bits ? QStringLiteral("type %1 refused: function %2 reads bits, choose bits")
                       .arg(register_values::typeName(form.type))
                       .arg(form.function)
                 : QStringLiteral("type bits refused: function %1 reads registers, choose a "
                                  "register type")
                       .arg(form.function));
    // A 32-bit type needs an even register count: count 5 with a 32-bit type is refused, count 4
    // passes.
    if (register_values::isThirtyTwoBit(form.type) && *count % 2 != 0)
        return refused(QStringLiteral("count %1 refused: a %2 value takes two registers, give an "
                                      "even count")
                           .arg(*count)
                           .arg(register_values::typeName(form.type)));
    if (const auto why = modbus_requests::countRefusal(form.function, int(*address), int(*count)))
        return refused(*why);
    // The earlier checks bound every value, so the narrowing casts keep them whole.
    return RegisterRead{quint8(form.function), quint16(*address), quint16(*count), form.type,
                        form.order};
}
