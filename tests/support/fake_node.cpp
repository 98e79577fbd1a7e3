/*
 * Plays a radio node on a LinePeer. serveOne reads one 8-byte request, picks a reply by function
 * code and by whether the address is in kBlockLengths, and writes the reply back. Plain register
 * values come from setRegister, and long blocks come from earlier long writes.
 */
#include "fake_node.h"

#include "frame/crc.h"
#include "frame/modbus_functions.h"

namespace {

// The node's long registers and the length of the block each holds.
const QMap<quint16, int> kBlockLengths = {{0x200, 8},  {0x208, 8}, {0x210, 16}, {0x220, 16},
                                          {0x230, 16}, {0x240, 4}, {0x244, 10}, {0x248, 30}};

// Appends crc16 of the bytes, low-order byte first.
QByteArray sealed(QByteArray bytes) {
    const quint16 crc = crc16(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

} // namespace

FakeNode::FakeNode(LinePeer& line) : line_(line) {}

QByteArray FakeNode::longReadReply(quint16 address, const QByteArray& data) {
    QByteArray reply;
    reply.append(char(0x01))
        .append(char(modbus::kReadHoldingRegisters))
        .append(char(4 + data.size()));
    reply.append(char(address >> 8)).append(char(address & 0xFF));
    reply.append(char(0)).append(char(data.size()));
    return sealed(reply + data);
}

QByteArray FakeNode::serveOne() {
    QByteArray request = line_.read(8);
    // A short read, such as one that timed out, is returned without an answer.
    if (request.size() < 8)
        return request;
    const quint8 function = quint8(request[1]);
    const quint16 address = quint16(quint8(request[2]) << 8 | quint8(request[3]));
    const bool longRegister = kBlockLengths.contains(address);
    if (function == modbus::kWriteRegister && longRegister) {
        // Tops the request up to 39 bytes. The block kept starts at byte 8 and is as long as the
        // table says, so 0x210 keeps bytes 8 to 23.
        request += line_.read(39 - int(request.size()));
        blocks_[address] = request.mid(8, kBlockLengths[address]);
        line_.write(request.first(8)); // the node echoes the header
    } else if (function == modbus::kReadHoldingRegisters && longRegister) {
        // A block that was never written reads as zeros of the table's length.
        const QByteArray data = blocks_.value(address, QByteArray(kBlockLengths[address], '\0'));
        line_.write(longReadReply(address, data));
    } else if (function == modbus::kReadHoldingRegisters) {
        // A register that was never set reads 0.
        const quint16 value = registers_.value(address);
        QByteArray reply = QByteArray::fromHex("010302");
        reply.append(char(value >> 8)).append(char(value & 0xFF));
        line_.write(sealed(reply));
    } else {
        line_.write(request); // a single write is echoed
    }
    return request;
}
