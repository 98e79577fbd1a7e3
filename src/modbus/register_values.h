#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// How the registers or bits of any Modbus device are read as values and values written as
// registers: the types and word orders that general Modbus masters offer.
namespace register_values {

enum class Type { Uint16, Int16, Hex, Uint32, Int32, Float32, Ascii, Bits };
// Where the two registers of a 32-bit value put its bytes A (highest) to D: high word first
// (abcd), low word first (cdab), and each with its bytes swapped (badc, dcba).
enum class WordOrder { Abcd, Cdab, Badc, Dcba };

// The names on the command line and in the window: "uint16" .. "bits", "abcd" .. "dcba".
QStringList typeNames();
QStringList wordOrderNames();
QString typeName(Type type);
QString wordOrderName(WordOrder order);
std::optional<Type> typeNamed(QStringView name);
std::optional<WordOrder> wordOrderNamed(QStringView name);

// Registers that one value takes: 2 for the 32-bit types, 1 for the others (and for bits, one
// bit each).
int width(Type type);
bool isThirtyTwoBit(Type type);

struct Value {
    quint16 address; // of its first register or bit
    QString text;
};

// `registers` read from `address`, as values of `type`: one a register, one a pair for the
// 32-bit types (an odd last register is shown as uint16), all the text as one for ascii.
QList<Value> fromRegisters(quint16 address, const QList<quint16>& registers, Type type,
                           WordOrder order);

// `count` bits packed as a reply carries them (the first in the lowest bit), "0" or "1" each.
QList<Value> fromBits(quint16 address, QByteArrayView packed, int count);

// The registers that `texts` make as values of `type`, or why one is refused (naming it).
std::variant<QList<quint16>, QString> toRegisters(const QStringList& texts, Type type,
                                                  WordOrder order);

// The bits that `texts` make: 0, 1, off, on, false or true; or why one is refused.
std::variant<QList<bool>, QString> toBits(const QStringList& texts);

// A whole number typed in decimal or 0x-hex (hex alone with `hexOnly`), within [low, high]; a
// sign is refused in hex. Nothing when the text is no such number.
std::optional<qint64> wholeNumber(const QString& text, qint64 low, qint64 high,
                                  bool hexOnly = false);

} // namespace register_values
