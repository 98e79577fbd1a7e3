/*
 * Checks the options of the read and write subcommands and fills a RegisterAccess from them. It
 * returns the first refusal as text, or an empty text when every check passes.
 * RegisterOptions::read checks the function and address first, then has readType set the type and
 * word order. For a write, readValuesToWrite checks the values; for a read, the count is checked
 * and readPolling handles --poll and --samples. modbus_requests::countRefusal then judges
 * function, address and count together. Every step writes into the same access and stops at its
 * first refusal, so the type must be settled before values are converted or an odd count is
 * refused.
 */
#include "cli/register_options.h"

#include "modbus/modbus_requests.h"

#include <variant>

using register_values::Type;
using register_values::wholeNumber;

namespace {

// One hour in milliseconds, the upper bound for --poll.
constexpr int kLongestPollMs = 3'600'000;

// Builds "--NAME VALUE refused: ACCEPTS" from the option's first name, e.g. "--address 70000
// refused: a protocol address 0 to 65535, decimal or 0x-hex".
QString refused(const QCommandLineOption& option, const QString& value, const QString& accepts) {
    return QStringLiteral("--%1 %2 refused: %3").arg(option.names().constFirst(), value, accepts);
}

// The type asked for, or the function's own: bits for coils and inputs, uint16 for registers.
QString readType(const QCommandLineParser& parser, const RegisterOptions& o, bool bits,
                 RegisterAccess& access) {
    // The function's default is stored before --type is looked at, so access.type is set even when
    // no type is asked for.
    access.type = bits ? Type::Bits : Type::Uint16;
    if (parser.isSet(o.type)) {
        const auto type = register_values::typeNamed(parser.value(o.type));
        if (!type)
            return refused(o.type, parser.value(o.type),
                           QStringLiteral("one of %1")
                               .arg(register_values::typeNames().join(QStringLiteral(", "))));
        // A bit type on a register function, or a register type on a bit function, is refused. The
        // message uses access.function, so read() must store the function before calling here.
        if ((*type == Type::Bits) != bits)
            return refused(o.type, parser.value(o.type),
                           bits ? QStringLiteral("function %1 reads and writes bits: give bits")
                                      .arg(access.function)
                                : QStringLiteral("function %1 reads and writes registers: give "
                                                 "a register type")
                                      .arg(access.function));
        access.type = *type;
    }
    // The word order is stored whatever the type, bits included; only toRegisters makes use of it.
    if (parser.isSet(o.wordOrder)) {
        const auto order = register_values::wordOrderNamed(parser.value(o.wordOrder));
        if (!order)
            return refused(o.wordOrder, parser.value(o.wordOrder),
                           QStringLiteral("one of %1")
                               .arg(register_values::wordOrderNames().join(QStringLiteral(", "))));
        access.order = *order;
    }
    return {};
}

QString readPolling(const QCommandLineParser& parser, const RegisterOptions& o, bool json,
                    RegisterAccess& access) {
    if (parser.isSet(o.poll)) {
        // 0 is accepted, which polls as fast as the line allows.
        const auto ms = wholeNumber(parser.value(o.poll), 0, kLongestPollMs);
        if (!ms)
            return refused(o.poll, parser.value(o.poll),
                           QStringLiteral("a whole number of milliseconds, 0 (as fast as the line "
                                          "allows) to %1")
                               .arg(kLongestPollMs));
        // The range is checked before the clash with --json, so a bad --poll value is named first
        // even when --json is also given.
        if (json)
            return QStringLiteral("--poll prints CSV lines, --json one read: give one of them");
        access.pollMs = int(*ms);
    }
    if (parser.isSet(o.samples)) {
        const auto samples = wholeNumber(parser.value(o.samples), 1, 1'000'000'000);
        if (!samples)
            return refused(o.samples, parser.value(o.samples),
                           QStringLiteral("a whole number of samples, at least 1"));
        // --poll has already been stored above, so the two options may come in either order on the
        // command line.
        if (!access.polls())
            return QStringLiteral("--samples counts the samples of --poll: give --poll MS too");
        access.samples = int(*samples);
    }
    return {};
}

// The values are converted only to check them and to count what they fill; access.values keeps the
// original texts. For example, function 16 with one float32 value gives two registers, so count is
// 2.
QString readValuesToWrite(const QStringList& values, RegisterAccess& access) {
    if (values.isEmpty())
        return QStringLiteral("write needs the values to write: write --function F --address A "
                              "VALUE...");
    if (access.type == Type::Bits) {
        const auto bits = register_values::toBits(values);
        if (const auto* why = std::get_if<QString>(&bits))
            return *why;
        access.count = int(std::get<QList<bool>>(bits).size());
    } else {
        const auto registers = register_values::toRegisters(values, access.type, access.order);
        if (const auto* why = std::get_if<QString>(&registers))
            return *why;
        access.count = int(std::get<QList<quint16>>(registers).size());
        // A single 32-bit value still fills two registers, which is why that case gets its own
        // message pointing to function 16.
        if (access.function == 6 && access.count > 1)
            return register_values::isThirtyTwoBit(access.type)
                       ? QStringLiteral("function 6 writes one register, a %1 value takes two: "
                                        "use function 16")
                             .arg(register_values::typeName(access.type))
                       : QStringLiteral("function 6 writes one register: give one value, or use "
                                        "function 16");
    }
    // For bits the count is the number of values, so function 5 with two values is refused here.
    if (access.function == 5 && access.count > 1)
        return QStringLiteral("function 5 writes one coil: give one value, or use function 15");
    access.values = values;
    return {};
}

} // namespace

QString RegisterOptions::read(const QCommandLineParser& parser, bool writes,
                              const QStringList& values, bool json, RegisterAccess& access) const {
    // Reads take no positional values; the first stray one is named.
    if (!writes && !values.isEmpty())
        return QStringLiteral("unexpected argument %1").arg(values.first());
    const QString functions =
        writes ? QStringLiteral("5, 6, 15 or 16") : QStringLiteral("1, 2, 3 or 4");
    if (!parser.isSet(function))
        return QStringLiteral("%1 needs --function F: %2")
            .arg(writes ? QStringLiteral("write") : QStringLiteral("read"), functions);
    // The range 1 to 16 is only a coarse check. isWriteFunction or isReadFunction then narrows it,
    // so function 3 given to write is refused with "5, 6, 15 or 16".
    const auto f = wholeNumber(parser.value(function), 1, 16);
    if (!f)
        return refused(function, parser.value(function), functions);
    access.function = int(*f);
    if (writes ? !modbus_requests::isWriteFunction(access.function)
               : !modbus_requests::isReadFunction(access.function))
        return refused(function, parser.value(function), functions);
    if (!parser.isSet(address))
        return QStringLiteral("--address A is missing: the protocol address, 0 to 65535");
    const auto a = wholeNumber(parser.value(address), 0, 0xFFFF);
    if (!a)
        return refused(address, parser.value(address),
                       QStringLiteral("a protocol address 0 to 65535, decimal or 0x-hex"));
    access.address = int(*a);
    // The kind of data the function moves picks the default type and decides which types readType
    // accepts.
    const bool bits =
        modbus_requests::readsBits(access.function) || modbus_requests::writesBits(access.function);
    if (QString why = readType(parser, *this, bits, access); !why.isEmpty())
        return why;
    if (writes) {
        // A write's count comes from its values, and writes do not poll, so these three options
        // are refused outright.
        if (parser.isSet(count) || parser.isSet(poll) || parser.isSet(samples))
            return QStringLiteral("write takes its count from the values, and polls nothing: "
                                  "leave out --count, --poll and --samples");
        if (QString why = readValuesToWrite(values, access); !why.isEmpty())
            return why;
    } else {
        if (parser.isSet(count)) {
            // 0 passes here; countRefusal judges the count with the function and address below.
            // Without --count, access.count keeps the value it already had.
            const auto n = wholeNumber(parser.value(count), 0, 0xFFFF);
            if (!n)
                return refused(count, parser.value(count), QStringLiteral("a whole number"));
            access.count = int(*n);
        }
        // This also runs when --count was not given, which is why the message shows the number
        // rather than the user's text. For example, count 3 with float32 is refused.
        if (register_values::isThirtyTwoBit(access.type) && access.count % 2 != 0)
            return refused(count, QString::number(access.count),
                           QStringLiteral("a %1 value takes two registers: give an even count")
                               .arg(register_values::typeName(access.type)));
        if (QString why = readPolling(parser, *this, json, access); !why.isEmpty())
            return why;
    }
    // Runs last, on the final function, address and count, for reads and writes alike.
    if (const auto why =
            modbus_requests::countRefusal(access.function, access.address, access.count))
        return *why;
    return {};
}
