/*
 * Pulls the first register out of an answered function-03 reply, high byte first.
 */
#include "link/exchange.h"

#include "frame/modbus_functions.h"

std::optional<quint16> answeredRegister(const Exchange& exchange) {
    constexpr qsizetype kShortestRegisterReply = 7; // ID 03 count, two bytes, CRC
    const QByteArray& reply = exchange.reply;
    if (!exchange.answered() || reply.size() < kShortestRegisterReply ||
        quint8(reply[1]) != modbus::kReadHoldingRegisters)
        return std::nullopt;
    // Bytes 3 and 4 follow the ID, function and byte count.
    return quint16(quint8(reply[3]) << 8 | quint8(reply[4]));
}
