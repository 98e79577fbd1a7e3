/*
 * Builds device replies whose payload follows `n`: a short status read and a long read of the
 * bridge table, both through helpers that add the CRC.
 */
#include "bench_replies.h"

#include "fake_node.h"
#include "modbus_bytes.h"

QByteArray statusReply(int n) {
    QByteArray reply = QByteArray::fromHex("010302");
    // n % 255 + 1 keeps the status byte in 1..255 and never 0: n = 254 gives 255, and n = 255
    // starts again at 1.
    reply.append(char(n % 255 + 1)).append(char(0));
    return withCrc(reply.toHex().constData());
}

QByteArray bridgeTableReply(int n) {
    // Baud code 3, format 0, then four rows: enabled, device 01, function 03, address 0004 and
    // a length.
    QByteArray data = QByteArray::fromHex("0300");
    for (int row = 0; row < 4; ++row) {
        // Only the fourth row's length follows n, cut to 16 bits; the other rows have length 1.
        const quint16 length = row == 3 ? quint16(n) : 1;
        data += QByteArray::fromHex("0101030004");
        data.append(char(length >> 8)).append(char(length & 0xFF));
    }
    return FakeNode::longReadReply(0x248, data);
}
