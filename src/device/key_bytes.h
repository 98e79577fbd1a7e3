#pragma once

#include "frame/hidden_bytes.h"
#include "link/request.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>

class DeviceSession;

// Which bytes of a frame are a LoRaWAN key's, decided from the register that the frame names:
// the window's log, its recordings and tarvex-cli's trace mask the same bytes.
namespace key_bytes {

// A long write to a key's register: its payload.
HiddenBytes ofRequest(QByteArrayView frame);

// A reply that names a key's register in its bytes 3 and 4, or that answers a read of one
// (`answered`, nullptr when it answers nothing): the node's data, from byte 7 to the CRC.
HiddenBytes ofReply(QByteArrayView reply, const Request* answered);

} // namespace key_bytes

// Watches a session for key reads, so that bytes which are no whole reply are masked as well
// while a key's reply may still be on its way: a key cut in pieces by a slow line or a gateway.
class KeyReplyMask : public QObject {
    Q_OBJECT
public:
    explicit KeyReplyMask(DeviceSession& session, QObject* parent = nullptr);

    HiddenBytes of(QByteArrayView reply, const Request* answered) const;

private:
    DeviceSession& session_;
    QElapsedTimer sinceKeyRead_;
};
