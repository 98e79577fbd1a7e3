/*
 * Converts between raw Modbus register words and the text shown or typed for them. The named type
 * and word-order tables give the names the user picks, and they are looked up without regard to
 * case. fromRegisters and fromBits turn a reply's words or packed bits into one Value per item,
 * joining register pairs for the 32-bit types in the chosen word order. toRegisters and toBits go
 * the other way for writes: they check each text against the type's range through wholeNumber and
 * split 32-bit values back into two words in the same order.
 */
#include "modbus/register_values.h"

#include <array>
#include <bit>
#include <charconv>

namespace register_values {

namespace {

struct Named {
    const char* name;
    int value;
};

// typeName indexes this table by the enum's value, so its entries must stay in the order that Type
// declares them.
constexpr std::array<Named, 8> kTypes{{{"uint16", int(Type::Uint16)},
                                       {"int16", int(Type::Int16)},
                                       {"hex", int(Type::Hex)},
                                       {"uint32", int(Type::Uint32)},
                                       {"int32", int(Type::Int32)},
                                       {"float32", int(Type::Float32)},
                                       {"ascii", int(Type::Ascii)},
                                       {"bits", int(Type::Bits)}}};

// These entries stay in WordOrder's declaration order for the same reason as kTypes.
constexpr std::array<Named, 4> kOrders{{{"abcd", int(WordOrder::Abcd)},
                                        {"cdab", int(WordOrder::Cdab)},
                                        {"badc", int(WordOrder::Badc)},
                                        {"dcba", int(WordOrder::Dcba)}}};

template <std::size_t N> QStringList namesOf(const std::array<Named, N>& table) {
    QStringList names;
    for (const Named& entry : table)
        names << QLatin1String(entry.name);
    return names;
}

template <std::size_t N>
std::optional<int> valueNamed(const std::array<Named, N>& table, QStringView name) {
    for (const Named& entry : table) {
        // Names match without regard to case, so "FLOAT32" finds float32; an unknown name gives
        // nothing.
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return std::nullopt;
}

quint16 swapBytes(quint16 word) {
    return quint16(word << 8 | word >> 8);
}

// The 32 bits that two registers carry, in the device's word order.
quint32 joined(quint16 first, quint16 second, WordOrder order) {
    // For registers 0x1234 then 0x5678: abcd gives 0x12345678, cdab gives 0x56781234, badc gives
    // 0x34127856 and dcba gives 0x78563412.
    switch (order) {
    case WordOrder::Abcd:
        return quint32(first) << 16 | second;
    case WordOrder::Cdab:
        return quint32(second) << 16 | first;
    case WordOrder::Badc:
        return quint32(swapBytes(first)) << 16 | swapBytes(second);
    case WordOrder::Dcba:
        return quint32(swapBytes(second)) << 16 | swapBytes(first);
    }
    return 0;
}

// This is the inverse of joined: split(joined(a, b, order), order) gives back {a, b} for every
// order, so a value that is written reads back the same.
std::array<quint16, 2> split(quint32 value, WordOrder order) {
    const auto high = quint16(value >> 16);
    const auto low = quint16(value & 0xFFFF);
    switch (order) {
    case WordOrder::Abcd:
        return {high, low};
    case WordOrder::Cdab:
        return {low, high};
    case WordOrder::Badc:
        return {swapBytes(high), swapBytes(low)};
    case WordOrder::Dcba:
        return {swapBytes(low), swapBytes(high)};
    }
    return {};
}

QString floatText(float value) {
    // The shortest text that reads back as the same float: 1.1, not 1.10000002.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return QString::fromLatin1(text.data(), result.ptr - text.data());
}

QString registerText(quint16 word, Type type) {
    switch (type) {
    case Type::Int16:
        return QString::number(qint16(word));
    case Type::Hex:
        // The result is four zero-padded hex digits in upper case after a lowercase 0x prefix, so
        // 171 gives 0x00AB.
        return QStringLiteral("0x") + QStringLiteral("%1").arg(word, 4, 16, QChar(u'0')).toUpper();
    default:
        return QString::number(word);
    }
}

QString pairText(quint32 bits, Type type) {
    switch (type) {
    case Type::Int32:
        // The same 32 bits are read as two's complement, so 0xFFFFFFFF shows as -1.
        return QString::number(qint32(bits));
    case Type::Float32:
        return floatText(std::bit_cast<float>(bits));
    default:
        return QString::number(bits);
    }
}

// Each register holds two characters, high byte first, so 0x4869, 0x2100 read as "Hi!". Bytes
// outside printable ASCII, including any NUL inside the text, show as dots.
QString asciiText(const QList<quint16>& registers) {
    QByteArray bytes;
    for (quint16 word : registers)
        bytes.append(char(word >> 8)).append(char(word & 0xFF));
    // A device pads a short text with NULs.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    QString text;
    for (char byte : bytes)
        text += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar(u'.');
    return text;
}

// Gives the wording of the accepted range for refusal messages; ascii and bits get an empty
// string.
QString rangeOf(Type type) {
    switch (type) {
    case Type::Uint16:
        return QStringLiteral("a whole number 0..65535");
    case Type::Int16:
        return QStringLiteral("a whole number -32768..32767");
    case Type::Hex:
        return QStringLiteral("1 to 4 hex digits");
    case Type::Uint32:
        return QStringLiteral("a whole number 0..4294967295");
    case Type::Int32:
        return QStringLiteral("a whole number -2147483648..2147483647");
    case Type::Float32:
        return QStringLiteral("a number");
    default:
        return {};
    }
}

} // namespace

QStringList typeNames() {
    return namesOf(kTypes);
}

QStringList wordOrderNames() {
    return namesOf(kOrders);
}

QString typeName(Type type) {
    return QLatin1String(kTypes[std::size_t(type)].name);
}

QString wordOrderName(WordOrder order) {
    return QLatin1String(kOrders[std::size_t(order)].name);
}

std::optional<Type> typeNamed(QStringView name) {
    const auto value = valueNamed(kTypes, name);
    return value ? std::optional(Type(*value)) : std::nullopt;
}

std::optional<WordOrder> wordOrderNamed(QStringView name) {
    const auto value = valueNamed(kOrders, name);
    return value ? std::optional(WordOrder(*value)) : std::nullopt;
}

bool isThirtyTwoBit(Type type) {
    return type == Type::Uint32 || type == Type::Int32 || type == Type::Float32;
}

// The 32-bit types take two registers each; every other type takes one.
int width(Type type) {
    return isThirtyTwoBit(type) ? 2 : 1;
}

QList<Value> fromRegisters(quint16 address, const QList<quint16>& registers, Type type,
                           WordOrder order) {
    QList<Value> values;
    // All the registers become a single text value at the starting address; with no registers the
    // list stays empty.
    if (type == Type::Ascii) {
        if (!registers.isEmpty())
            values.append({address, asciiText(registers)});
        return values;
    }
    const int step = width(type);
    for (qsizetype i = 0; i < registers.size(); i += step) {
        // Each value carries the address of its first register and wraps past 65535. For example,
        // six registers read as float32 from 100 give values at 100, 102 and 104.
        const auto at = quint16(address + i);
        // A lone register left after the pairs, as with an odd count, is shown as uint16.
        if (step == 2 && i + 1 < registers.size())
            values.append({at, pairText(joined(registers[i], registers[i + 1], order), type)});
        else
            values.append({at, registerText(registers[i], step == 2 ? Type::Uint16 : type)});
    }
    return values;
}

QList<Value> fromBits(quint16 address, QByteArrayView packed, int count) {
    QList<Value> values;
    // The loop stops at count or at the end of the packed bytes, whichever comes first; bit i is
    // bit i % 8 of byte i / 8.
    for (int i = 0; i < count && i / 8 < packed.size(); ++i) {
        const bool on = (quint8(packed[i / 8]) >> (i % 8)) & 1;
        values.append({quint16(address + i), on ? QStringLiteral("1") : QStringLiteral("0")});
    }
    return values;
}

std::variant<QList<quint16>, QString> toRegisters(const QStringList& texts, Type type,
                                                  WordOrder order) {
    QList<quint16> registers;
    // The texts are joined with single spaces, and every character must be printable ASCII.
    if (type == Type::Ascii) {
        const QString text = texts.join(u' ');
        for (QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                return QStringLiteral("\"%1\" refused: ascii takes printable ASCII characters")
                    .arg(text);
        }
        // An odd length gets a NUL pad byte, which asciiText drops when reading; for example,
        // "Hi!" becomes 0x4869, 0x2100.
        const QByteArray bytes = text.toLatin1() + (text.size() % 2 ? QByteArray(1, '\0') : "");
        for (qsizetype i = 0; i < bytes.size(); i += 2)
            registers.append(quint16(quint8(bytes[i]) << 8 | quint8(bytes[i + 1])));
        return registers;
    }
    // The first text that fails refuses the whole list, and no partial registers are returned.
    for (const QString& text : texts) {
        if (type == Type::Float32) {
            bool ok = false;
            const float value = text.trimmed().toFloat(&ok);
            if (!ok)
                return QStringLiteral("\"%1\" refused: float32 takes %2").arg(text, rangeOf(type));
            for (quint16 word : split(std::bit_cast<quint32>(value), order))
                registers.append(word);
            continue;
        }
        const bool isSigned = type == Type::Int16 || type == Type::Int32;
        // Hex and uint16 share the range 0..65535; uint32 reaches 4294967295 in the 64-bit number
        // before it is narrowed.
        const qint64 low = !isSigned ? 0 : type == Type::Int16 ? -32768 : -2147483648LL;
        const qint64 high = type == Type::Int16    ? 32767
                            : type == Type::Int32  ? 2147483647LL
                            : type == Type::Uint32 ? 4294967295LL
                                                   : 65535;
        const auto number = wholeNumber(text, low, high, type == Type::Hex);
        if (!number)
            return QStringLiteral("\"%1\" refused: %2 takes %3")
                .arg(text, typeName(type), rangeOf(type));
        // Negative numbers wrap when narrowed: int32 -1 becomes 0xFFFFFFFF and splits into two
        // 0xFFFF words, while int16 -1 becomes one 0xFFFF.
        if (isThirtyTwoBit(type)) {
            for (quint16 word : split(quint32(*number), order))
                registers.append(word);
        } else {
            registers.append(quint16(*number));
        }
    }
    return registers;
}

std::variant<QList<bool>, QString> toBits(const QStringList& texts) {
    QList<bool> bits;
    for (const QString& text : texts) {
        // Case and surrounding spaces are ignored, so " ON " counts as on.
        const QString word = text.trimmed().toLower();
        if (word == u"1" || word == u"on" || word == u"true")
            bits.append(true);
        else if (word == u"0" || word == u"off" || word == u"false")
            bits.append(false);
        else
            return QStringLiteral("\"%1\" refused: a coil takes 0 or 1 (off or on)").arg(text);
    }
    return bits;
}

std::optional<qint64> wholeNumber(const QString& text, qint64 low, qint64 high, bool hexOnly) {
    QString digits = text.trimmed();
    bool ok = false;
    qint64 number = 0;
    // A 0x prefix in either case switches to hex even when hexOnly is false, so uint16 accepts
    // 0xFFFF as well as 65535. The prefix is stripped before parsing.
    if (hexOnly || digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        if (digits.startsWith(u"0x", Qt::CaseInsensitive))
            digits = digits.mid(2);
        number = digits.toLongLong(&ok, 16);
        // Hex takes no sign, so 0x-5 and 0x+5 are refused.
        ok = ok && !digits.startsWith(u'-') && !digits.startsWith(u'+');
    } else {
        number = digits.toLongLong(&ok, 10);
    }
    // A number out of range fails the same way as text that does not parse; for example, 70000 for
    // uint16 gives nothing.
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

} // namespace register_values
