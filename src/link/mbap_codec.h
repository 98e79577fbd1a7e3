#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

// Modbus TCP's framing of the session's RTU requests and back. A request loses its CRC and gets
// the MBAP header (transaction id, protocol id 0, length, unit id = the device ID); the device's
// long reads and long writes go as ordinary function 03 and 16 block requests. A reply becomes
// the RTU reply the session and the decoders expect from a serial line, CRC included.
class MbapCodec {
public:
    // The bytes of the block at a long register; 0 where none starts.
    using BlockLength = std::function<qsizetype(quint16 address)>;

    static constexpr qsizetype kHeaderBytes = 7;
    // The longest frame Modbus TCP carries: the header and a PDU of at most 253 bytes.
    static constexpr qsizetype kLongestFrame = kHeaderBytes + 253;

    explicit MbapCodec(BlockLength blockLength, quint16 firstTransaction = 1);

    // The Modbus TCP frame for an RTU request, which from now on is the one awaited; nothing
    // when the bytes are no Modbus RTU request (`why` then says so).
    std::optional<QByteArray> request(const QByteArray& rtu, QString* why = nullptr);

    // Bytes as the connection delivered them: in pieces, or several frames at once.
    void append(QByteArrayView bytes) { unframed_.append(bytes); }
    // Everything that waits in `connection`, read straight into the frames' buffer.
    void appendFrom(QIODevice& connection);

    struct Reply {
        QByteArray rtu;     // as the device would have answered on a serial line
        bool stray = false; // answers no request of ours: another transaction or protocol
    };
    // The next whole frame that has arrived, as an RTU reply; nothing while none is whole.
    std::optional<Reply> next();

    // What waited for the rest of a frame, taken: a new request gives up on it.
    QByteArray takeUnframed() { return std::exchange(unframed_, {}); }

    // The connection closed: nothing is awaited and nothing held.
    void reset();

private:
    enum class Shape { Plain, LongRead, LongWrite };
    struct Awaited {
        quint16 transaction;
        QByteArray rtuRequest; // shared with the session's request, not copied
        Shape shape;
    };

    QByteArray rtuReply(const Awaited& awaited, quint8 unit, QByteArrayView pdu) const;

    BlockLength blockLength_;
    quint16 nextTransaction_;
    std::optional<Awaited> awaited_;
    QByteArray unframed_;
};
