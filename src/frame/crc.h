#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>

// The two Modbus CRC-16 lookup tables: crcTableHi[i] is the low-order byte of the table entry for
// i, crcTableLo[i] its high-order byte.
struct CrcTables {
    std::array<quint8, 256> crcTableHi{};
    std::array<quint8, 256> crcTableLo{};
};

namespace crc_lists {
extern const std::array<quint8, 256> kCrcTableHi;
extern const std::array<quint8, 256> kCrcTableLo;
} // namespace crc_lists

// The tables as start-up fills them, from the literal lists.
CrcTables crcTablesFromLists();

// The tables computed from the reflected polynomial A001 (the lists must equal these).
CrcTables crcTablesByRule();

// CRC-16/MODBUS of the bytes that a hex text spells (two characters per byte; a trailing single
// digit is a byte of its own), as four uppercase digits in wire order: low-order byte first.
QString Chr_crc(const CrcTables& tables, QStringView text);

// Modbus LRC of the bytes that a hex text spells, as two uppercase digits.
QString Chr_lrc(QStringView text);

// CRC-16/MODBUS of raw bytes, for checking a reply's end.
quint16 crc16(QByteArrayView bytes);

// Appends the CRC of the frame's bytes, low-order byte first, as Modbus RTU sends it.
QByteArray& appendCrc(QByteArray& frame);
