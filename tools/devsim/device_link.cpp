/*
 * Feeds incoming bytes to the framer and pairs each complete request it yields with the device's
 * answer, in arrival order.
 */
#include "devsim/device_link.h"

#include "devsim/simulated_device.h"

QList<Exchange> DeviceLink::receive(QByteArrayView bytes) {
    framer_.append(bytes);
    QList<Exchange> exchanges;
    for (QByteArray request = framer_.next(); !request.isEmpty(); request = framer_.next()) {
        QByteArray reply = device_.answer(request);
        exchanges.append({std::move(request), std::move(reply)});
    }
    return exchanges;
}
