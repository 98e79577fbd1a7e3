/*
 * Cuts requests from one link's byte stream with the framer that its framing calls for, passes
 * each whole request to the shared device, and pairs it with the reply; the unused framer stays
 * empty.
 */
#include "devsim/served_link.h"

#include "devsim/simulated_device.h"

QList<ServedRequest> ServedLink::receive(QByteArrayView bytes) {
    if (framing_ == Framing::ModbusTcp)
        return receiveModbusTcp(bytes);
    framer_.append(bytes);
    QList<ServedRequest> exchanges;
    for (QByteArray request = framer_.next(); !request.isEmpty(); request = framer_.next()) {
        QByteArray reply = device_.answer(request);
        exchanges.append({request, std::move(reply), request});
    }
    return exchanges;
}

QList<ServedRequest> ServedLink::receiveModbusTcp(QByteArrayView bytes) {
    mbapFramer_.append(bytes);
    QList<ServedRequest> exchanges;
    for (QByteArray request = mbapFramer_.next(); !request.isEmpty();
         request = mbapFramer_.next()) {
        const QByteArray rtu = mbap_requests::rtuRequest(request);
        // An MBAP frame that yields no RTU request draws no reply; otherwise the device's RTU
        // reply is wrapped back into an MBAP frame that answers this request.
        const QByteArray reply =
            rtu.isEmpty() ? QByteArray() : mbap_requests::mbapReply(request, device_.answer(rtu));
        exchanges.append({std::move(request), reply, rtu});
    }
    return exchanges;
}
