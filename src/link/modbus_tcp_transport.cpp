#include "link/modbus_tcp_transport.h"

#include "link/serial_logging.h"

ModbusTcpTransport::ModbusTcpTransport(const QString& host, quint16 port,
                                       MbapCodec::BlockLength blockLength, QObject* parent)
    : TcpTransport(host, port, parent), codec_(std::move(blockLength)) {}

Transport::OpenState ModbusTcpTransport::open() {
    forgetFrames();
    return TcpTransport::open();
}

void ModbusTcpTransport::close() {
    TcpTransport::close();
    forgetFrames();
}

bool ModbusTcpTransport::write(const QByteArray& bytes) {
    refused_.clear();
    const std::optional<QByteArray> frame = codec_.request(bytes, &refused_);
    if (!frame)
        return false;
    // A frame that never completed before this request never will: it goes as a stray, and the
    // stream starts afresh at this request's reply.
    if (const QByteArray given = codec_.takeUnframed(); !given.isEmpty()) {
        qCDebug(lcSerial) << "gave up" << given.size() << "bytes of an incomplete Modbus TCP frame";
        stray_.append(given);
    }
    return TcpTransport::write(*frame);
}

QByteArray ModbusTcpTransport::readAll() {
    codec_.appendFrom(socket());
    QByteArray replies;
    // Replies before a stray only, so that every reply keeps its place in the order.
    while (stray_.isEmpty()) {
        std::optional<MbapCodec::Reply> reply = codec_.next();
        if (!reply)
            break;
        (reply->stray ? stray_ : replies).append(reply->rtu);
    }
    return replies;
}

void ModbusTcpTransport::discardInput() {
    TcpTransport::discardInput();
    forgetFrames();
}

void ModbusTcpTransport::forgetFrames() {
    codec_.reset();
    stray_.clear();
}

QString ModbusTcpTransport::errorString() const {
    return refused_.isEmpty() ? TcpTransport::errorString() : refused_;
}
