#include "devsim/request_framer.h"

#include "devsim/node_blocks.h"
#include "devsim/rtu_frame.h"

namespace {

constexpr qsizetype kShortRequestBytes = 8;
constexpr qsizetype kLongWriteBytes = kShortRequestBytes + node_blocks::kLongWritePayloadBytes;
constexpr quint8 kWriteRegister = 0x06;

qsizetype requestLength(QByteArrayView header) {
    const bool longWrite = quint8(header[1]) == kWriteRegister &&
                           node_blocks::blockLength(rtu_frame::wordAt(header, 2)) > 0;
    return longWrite ? kLongWriteBytes : kShortRequestBytes;
}

} // namespace

QByteArray RequestFramer::next() {
    while (pending_.size() >= kShortRequestBytes) {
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
