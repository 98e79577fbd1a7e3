#include "devsim/request_framer.h"

#include "devsim/node_blocks.h"
#include "devsim/rtu_frame.h"

namespace {

constexpr qsizetype kShortRequestBytes = 8;
constexpr qsizetype kLongWriteBytes = kShortRequestBytes + node_blocks::kLongWritePayloadBytes;
constexpr quint8 kWriteRegister = 0x06;
constexpr quint8 kWriteCoils = 0x0F;
constexpr quint8 kWriteRegisters = 0x10;
// ID, function, address, count, byte count: then the byte count's bytes and the CRC.
constexpr qsizetype kMultipleWriteHead = 7;

// A write of several coils or registers, whose length its byte count tells: one whose byte
// count fits its count, so that noise is not waited on as the head of a long frame.
bool isMultipleWrite(QByteArrayView bytes) {
    const quint8 function = quint8(bytes[1]);
    const quint16 count = rtu_frame::wordAt(bytes, 4);
    const int byteCount = quint8(bytes[6]);
    return (function == kWriteCoils && count > 0 && byteCount == (count + 7) / 8) ||
           (function == kWriteRegisters && count > 0 && byteCount == 2 * count);
}

qsizetype requestLength(QByteArrayView header) {
    const bool longWrite = quint8(header[1]) == kWriteRegister &&
                           node_blocks::blockLength(rtu_frame::wordAt(header, 2)) > 0;
    return longWrite ? kLongWriteBytes : kShortRequestBytes;
}

} // namespace

QByteArray RequestFramer::next() {
    while (pending_.size() >= kShortRequestBytes) {
        if (isMultipleWrite(pending_)) {
            const qsizetype length = kMultipleWriteHead + quint8(pending_[6]) + 2;
            if (pending_.size() < length)
                return {};
            if (rtu_frame::crcChecks(QByteArrayView(pending_).first(length))) {
                QByteArray request = pending_.first(length);
                pending_.remove(0, length);
                return request;
            }
        }
        const QByteArrayView header = QByteArrayView(pending_).first(kShortRequestBytes);
        if (!rtu_frame::crcChecks(header)) {
            pending_.remove(0, 1);
            continue;
        }
        const qsizetype length = requestLength(header);
        if (pending_.size() < length)
            return {};
        QByteArray request = pending_.first(length);
        pending_.remove(0, length);
        return request;
    }
    return {};
}
