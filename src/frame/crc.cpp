/*
 * Computes Modbus CRC-16 and LRC checks, over hex text typed into request fields or over raw frame
 * bytes. Chr_crc and crc16 both feed the table-driven loop crcOver. The hex-text paths decode two
 * digits at a time through hex_text, and CRC results go out low-order byte first.
 */
#include "frame/crc.h"

#include "frame/hex_text.h"

namespace {

quint16 crcOver(const CrcTables& tables, QByteArrayView bytes) {
    // Both halves start at FF, the CRC-16/MODBUS initial value FFFF.
    quint8 crcFirst = 0xFF;
    quint8 crcSecond = 0xFF;
    for (char byte : bytes) {
        // Each byte picks a table entry by XOR with the current low-order half, and the old
        // high-order half moves down into the low.
        const quint8 index = quint8(byte) ^ crcFirst;
        crcFirst = tables.crcTableHi[index] ^ crcSecond;
        crcSecond = tables.crcTableLo[index];
    }
    // crcFirst holds the low-order byte of the result.
    return quint16(crcSecond << 8 | crcFirst);
}

} // namespace

CrcTables crcTablesFromLists() {
    return CrcTables{crc_lists::kCrcTableHi, crc_lists::kCrcTableLo};
}

CrcTables crcTablesByRule() {
    CrcTables tables;
    for (unsigned i = 0; i < 256; ++i) {
        unsigned entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1) ? (entry >> 1) ^ 0xA001 : entry >> 1;
        tables.crcTableHi[i] = quint8(entry & 0xFF);
        tables.crcTableLo[i] = quint8(entry >> 8);
    }
    return tables;
}

QString Chr_crc(const CrcTables& tables, QStringView text) {
    QByteArray bytes;
    // Odd 1-based positions walk the text two characters at a time: "01030" yields 01, 03 and a
    // lone "0" read as 00.
    for (int position = 1; position <= text.size(); position += 2)
        bytes.append(char(hex_text::sliceByte(text, position)));
    const quint16 crc = crcOver(tables, bytes);
    // Wire order: the low-order byte (crcFirst) goes first.
    return hex_text::byteText(quint8(crc & 0xFF)) + hex_text::byteText(quint8(crc >> 8));
}

QString Chr_lrc(QStringView text) {
    unsigned sum = 0;
    for (int position = 1; position <= text.size(); position += 2)
        sum += hex_text::sliceByte(text, position);
    // The two's complement of the byte sum modulo 256: bytes 01 and 03 sum to 4, giving FC. A sum
    // of 0 gives 00 through the outer modulo.
    return hex_text::byteText(quint8((256 - sum % 256) % 256));
}

quint16 crc16(QByteArrayView bytes) {
    // Built once, on the first call.
    static const CrcTables tables = crcTablesFromLists();
    return crcOver(tables, bytes);
}

QByteArray& appendCrc(QByteArray& frame) {
    const quint16 crc = crc16(frame);
    return frame.append(char(crc & 0xFF)).append(char(crc >> 8));
}
