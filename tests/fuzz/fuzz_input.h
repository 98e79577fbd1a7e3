#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>

// Reads one fuzzer input front to back. Past its end every read gives zeros or an empty chunk, so
// that any input, however short, decodes to some run.
class FuzzInput {
public:
    FuzzInput(const quint8* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return at_ >= size_; }

    quint8 takeByte() { return atEnd() ? 0 : data_[at_++]; }

    qint32 takeInt32() {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | takeByte();
        return qint32(value);
    }

    // A length byte, then that many bytes (fewer at the input's end; FF takes all the rest, for
    // chunks longer than any reply): the fuzzer decides where one chunk ends and the next begins,
    // so it can split and merge replies as a line does.
    QByteArray takeChunk() {
        const quint8 lengthByte = takeByte();
        const std::size_t rest = size_ - at_;
        const std::size_t length =
            lengthByte == kRestOfInput ? rest : std::min<std::size_t>(lengthByte, rest);
        QByteArray chunk(reinterpret_cast<const char*>(data_ + at_), qsizetype(length));
        at_ += length;
        return chunk;
    }

private:
    static constexpr quint8 kRestOfInput = 0xFF;

    const quint8* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
