#include "link/mbap_codec.h"

#include "frame/crc.h"
#include "frame/modbus_functions.h"
#include "link/reply_match.h"

namespace {

constexpr qsizetype kRtuRequestBytes = 8; // ID, function, address, count or value, CRC
constexpr qsizetype kCrcBytes = 2;
constexpr quint16 kModbusProtocol = 0;
// The MBAP length counts the unit id and the PDU: at least a function code, at most 253 bytes.
constexpr quint16 kShortestLength = 2;
constexpr quint16 kLongestLength = 254;

quint16 wordAt(QByteArrayView bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}

void appendWord(QByteArray& bytes, quint16 word) {
    bytes.append(char(word >> 8)).append(char(word & 0xFF));
}

// An RTU frame is built in one buffer of its final size: a reply is turned at every round trip.
QByteArray rtuFrame(quint8 unit, qsizetype bodyBytes) {
    QByteArray frame;
    frame.reserve(1 + bodyBytes + kCrcBytes);
    return frame.append(char(unit));
}

QByteArray plainRtu(quint8 unit, QByteArrayView pdu) {
    QByteArray frame = rtuFrame(unit, pdu.size());
    return appendCrc(frame.append(pdu));
}

} // namespace

MbapCodec::MbapCodec(BlockLength blockLength, quint16 firstTransaction)
    : blockLength_(std::move(blockLength)), nextTransaction_(firstTransaction) {}

std::optional<QByteArray> MbapCodec::request(const QByteArray& rtu, QString* why) {
    const bool whole = crcChecks(rtu);
    // A long write's 8-byte header carries its own CRC; its payload follows unchecked.
    const bool longWrite =
        !whole && rtu.size() > kRtuRequestBytes && quint8(rtu[1]) == modbus::kWriteRegister &&
        crcChecks(QByteArrayView(rtu).first(kRtuRequestBytes)) && blockLength_(wordAt(rtu, 2)) > 0;
    if (!whole && !longWrite) {
        if (why)
            *why = QStringLiteral("Modbus TCP carries Modbus requests only, and these bytes are "
                                  "none (bad CRC or cut short)");
        return std::nullopt;
    }
    const quint8 function = quint8(rtu[1]);
    const quint16 address = rtu.size() >= 4 ? wordAt(rtu, 2) : 0;
    const qsizetype blockBytes = rtu.size() >= 4 ? blockLength_(address) : 0;
    Shape shape = Shape::Plain;
    if (longWrite)
        shape = Shape::LongWrite;
    else if (function == modbus::kReadHoldingRegisters && rtu.size() == kRtuRequestBytes &&
             wordAt(rtu, 4) == 1 && blockBytes > 0)
        shape = Shape::LongRead; // answered with the whole block over RTU

    const quint16 transaction = nextTransaction_++; // wraps from FFFF to 0000
    QByteArray frame;
    frame.reserve(kLongestFrame);
    appendWord(frame, transaction);
    appendWord(frame, kModbusProtocol);
    appendWord(frame, 0); // the length, once the PDU is in
    frame.append(rtu[0]);
    switch (shape) {
    case Shape::Plain:
        frame.append(QByteArrayView(rtu).sliced(1, rtu.size() - 1 - kCrcBytes));
        break;
    case Shape::LongRead:
        frame.append(char(function));
        appendWord(frame, address);
        appendWord(frame, quint16((blockBytes + 1) / 2));
        break;
    case Shape::LongWrite: {
        const qsizetype carried = std::min(blockBytes, rtu.size() - kRtuRequestBytes);
        const qsizetype padded = carried + carried % 2; // registers are whole words
        frame.append(char(modbus::kWriteRegisters));
        appendWord(frame, address);
        appendWord(frame, quint16(padded / 2));
        frame.append(char(padded));
        frame.append(QByteArrayView(rtu).sliced(kRtuRequestBytes, carried));
        if (padded > carried)
            frame.append('\0');
        break;
    }
    }
    const quint16 length = quint16(frame.size() - (kHeaderBytes - 1));
    frame[4] = char(length >> 8);
    frame[5] = char(length & 0xFF);
    awaited_ = Awaited{transaction, rtu, shape};
    return frame;
}

std::optional<MbapCodec::Reply> MbapCodec::next() {
    if (unframed_.size() < kHeaderBytes)
        return std::nullopt;
    const quint16 length = wordAt(unframed_, 4);
    if (length < kShortestLength || length > kLongestLength) {
        // No frame starts here: the stream is lost, and what came is shown as it is.
        Reply junk{unframed_.first(std::min(unframed_.size(), kLongestFrame)), true};
        unframed_.remove(0, junk.rtu.size());
        return junk;
    }
    const qsizetype frameBytes = kHeaderBytes - 1 + length;
    if (unframed_.size() < frameBytes)
        return std::nullopt;

    const QByteArrayView frame = QByteArrayView(unframed_).first(frameBytes);
    const quint8 unit = quint8(frame[6]);
    const QByteArrayView pdu = frame.sliced(kHeaderBytes);
    const bool ours = wordAt(frame, 2) == kModbusProtocol && awaited_ &&
                      wordAt(frame, 0) == awaited_->transaction;
    Reply reply;
    if (!ours) {
        reply = {plainRtu(unit, pdu), true};
    } else if (unit != quint8(awaited_->rtuRequest[0])) {
        // Another device's answer to our transaction ends no wait: the session says whose.
        reply = {plainRtu(unit, pdu), false};
    } else {
        reply = {rtuReply(*awaited_, unit, pdu), false};
        awaited_.reset(); // a second copy of the answer is a stray
    }
    if (frameBytes == unframed_.size())
        unframed_.resize(0); // the usual case, one frame a read: the buffer is kept for the next
    else
        unframed_.remove(0, frameBytes);
    return reply;
}

void MbapCodec::appendFrom(QIODevice& connection) {
    const qint64 available = connection.bytesAvailable();
    if (available <= 0)
        return; // also a connection closed meanwhile, which must not be read
    const qsizetype held = unframed_.size();
    unframed_.resize(held + qsizetype(available));
    const qint64 read = connection.read(unframed_.data() + held, unframed_.size() - held);
    unframed_.resize(held + qsizetype(std::max<qint64>(read, 0)));
}

void MbapCodec::reset() {
    awaited_.reset();
    unframed_.clear();
}

QByteArray MbapCodec::rtuReply(const Awaited& awaited, quint8 unit, QByteArrayView pdu) const {
    const quint8 function = quint8(pdu[0]);
    const QByteArrayView request = awaited.rtuRequest;
    if (function & modbus::kExceptionFlag) {
        // The exception to a long write names the function the session sent: 06, not 16.
        QByteArray frame = rtuFrame(unit, pdu.size());
        frame.append(char(quint8(request[1]) | modbus::kExceptionFlag));
        return appendCrc(frame.append(pdu.sliced(1)));
    }
    if (awaited.shape == Shape::LongRead && function == modbus::kReadHoldingRegisters &&
        pdu.size() >= 2) {
        // As the device answers a long read on its serial line: byte count, the block's address
        // and length, then the block from byte 7.
        constexpr qsizetype kMostData = 255 - 4;
        const QByteArrayView data =
            pdu.sliced(2).first(std::min({pdu.size() - 2, qsizetype(quint8(pdu[1])), kMostData}));
        QByteArray frame = rtuFrame(unit, 6 + data.size());
        frame.append(char(function)).append(char(4 + data.size()));
        appendWord(frame, wordAt(request, 2));
        appendWord(frame, quint16(data.size()));
        return appendCrc(frame.append(data));
    }
    if (awaited.shape == Shape::LongWrite && function == modbus::kWriteRegisters &&
        pdu.size() == 5 && wordAt(pdu, 1) == wordAt(request, 2)) {
        // The echo of the long write's header, as the device gives it on its serial line.
        return request.first(kRtuRequestBytes).toByteArray();
    }
    return plainRtu(unit, pdu);
}
