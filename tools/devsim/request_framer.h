#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts whole requests out of the byte stream as the line delivers it: in pieces, merged, or after
// noise. A request is 8 bytes whose CRC checks, or 39 for a long write (a function-06 header to a
// long register, then its raw payload). Bytes that start no request are dropped one at a time
// until one does, the way a device finds its footing again after noise on the bus.
class RequestFramer {
public:
    void append(QByteArrayView bytes) { pending_.append(bytes); }

    // The next whole request, for any device ID; empty while none is complete.
    QByteArray next();

    // Some bytes wait for the rest of a request.
    bool holdsPartialRequest() const { return !pending_.isEmpty(); }

    // The line fell quiet: the bytes waiting will never be completed. Without this a long-write
    // header that lost its payload would swallow the next requests as payload.
    void discardPartialRequest() { pending_.clear(); }

private:
    QByteArray pending_;
};
