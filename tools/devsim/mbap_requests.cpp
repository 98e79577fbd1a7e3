#include "devsim/mbap_requests.h"

#include "devsim/node_blocks.h"
#include "devsim/rtu_frame.h"

namespace mbap_requests {

namespace {

constexpr qsizetype kHeaderBytes = 7; // transaction, protocol, length, unit
constexpr quint16 kShortestLength = 2;
constexpr quint16 kLongestLength = 254;
constexpr quint8 kReadRegisters = 0x03;
constexpr quint8 kWriteRegister = 0x06;
constexpr quint8 kWriteRegisters = 0x10;
constexpr quint8 kExceptionFlag = 0x80;
constexpr qsizetype kCrcBytes = 2;

// The smallest PDU the device knows: function, address, count or value.
constexpr qsizetype kShortestPdu = 5;

struct Block {
    quint16 address;
    qsizetype bytes; // the long block's length
};

// The long block that a function 03 read or function 16 write covers whole, if it does.
bool coversBlock(QByteArrayView pdu, Block* block) {
    const quint8 function = quint8(pdu[0]);
    const qsizetype shortest = function == kWriteRegisters ? kShortestPdu + 1 : kShortestPdu;
    if ((function != kReadRegisters && function != kWriteRegisters) || pdu.size() < shortest)
        return false;
    const quint16 address = rtu_frame::wordAt(pdu, 1);
    const qsizetype bytes = node_blocks::blockLength(address);
    const quint16 count = rtu_frame::wordAt(pdu, 3);
    if (bytes == 0 || count != quint16((bytes + 1) / 2))
        return false;
    *block = {address, bytes};
    return true;
}

QByteArray pduOf(QByteArrayView mbap) {
    return mbap.sliced(kHeaderBytes).toByteArray();
}

} // namespace

QByteArray Framer::next() {
    if (pending_.size() < kHeaderBytes)
        return {};
    const quint16 length = rtu_frame::wordAt(pending_, 4);
    if (length < kShortestLength || length > kLongestLength) {
        pending_.clear();
        return {};
    }
    const qsizetype frameBytes = kHeaderBytes - 1 + length;
    if (pending_.size() < frameBytes)
        return {};
    QByteArray frame = pending_.first(frameBytes);
    pending_.remove(0, frameBytes);
    return frame;
}

QByteArray rtuRequest(QByteArrayView mbapRequest) {
    const QByteArray pdu = pduOf(mbapRequest);
    if (pdu.size() < kShortestPdu)
        return {};
    QByteArray rtu(1, mbapRequest[6]);
    Block block{};
    if (!coversBlock(pdu, &block)) {
        rtu.append(pdu);
        return rtu_frame::sealed(rtu);
    }
    if (quint8(pdu[0]) == kReadRegisters) {
        // The long read: one register, answered with the whole block.
        rtu.append(char(kReadRegisters));
        rtu_frame::appendWord(rtu, block.address);
        rtu_frame::appendWord(rtu, 1);
        return rtu_frame::sealed(rtu);
    }
    // The long write: a function 06 header with its CRC, then the block's bytes and zeros.
    rtu.append(char(kWriteRegister));
    rtu_frame::appendWord(rtu, block.address);
    rtu_frame::appendWord(rtu, rtu_frame::wordAt(pdu, 3));
    rtu = rtu_frame::sealed(rtu);
    rtu.append(pdu.sliced(6).first(std::min(pdu.size() - 6, block.bytes)));
    rtu.append(QByteArray(8 + node_blocks::kLongWritePayloadBytes - rtu.size(), '\0'));
    return rtu;
}

QByteArray mbapReply(QByteArrayView mbapRequest, QByteArrayView rtuReply) {
    constexpr qsizetype kFirstDataByte = 7;
    if (rtuReply.size() < 2 + kCrcBytes)
        return {};
    const QByteArray requestPdu = pduOf(mbapRequest);
    Block block{};
    const bool wholeBlock = coversBlock(requestPdu, &block);
    const quint8 function = quint8(rtuReply[1]);
    QByteArray pdu;
    if (function & kExceptionFlag) {
        // The exception names the function the client sent (16 for a long write, not 06).
        pdu.append(char(quint8(requestPdu[0]) | kExceptionFlag));
        pdu.append(rtuReply.sliced(2, rtuReply.size() - 2 - kCrcBytes));
    } else if (wholeBlock && function == kReadRegisters &&
               rtuReply.size() >= kFirstDataByte + kCrcBytes) {
        // The long read's reply carries the block from byte 7, behind its address and length.
        const QByteArrayView data =
            rtuReply.sliced(kFirstDataByte, rtuReply.size() - kFirstDataByte - kCrcBytes);
        pdu.append(char(kReadRegisters)).append(char(2 * ((data.size() + 1) / 2))).append(data);
        if (data.size() % 2 != 0)
            pdu.append('\0');
    } else if (wholeBlock && function == kWriteRegister) {
        pdu = requestPdu.first(5); // function 16's echo: address and count
    } else {
        pdu = rtuReply.sliced(1, rtuReply.size() - 1 - kCrcBytes).toByteArray();
    }
    QByteArray reply = mbapRequest.first(4).toByteArray(); // the transaction and protocol
    rtu_frame::appendWord(reply, quint16(1 + pdu.size()));
    reply.append(rtuReply[0]).append(pdu);
    return reply;
}

} // namespace mbap_requests
